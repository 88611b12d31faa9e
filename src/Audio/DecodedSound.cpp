#include "DecodedSound.h"

#include <SFML/Audio/InputSoundFile.hpp>

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

// WAV files hold uncompressed samples (the audio library reads no other WAV
// encoding), so their size bounds the samples they can hold.
bool IsWav(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

}  // namespace

const char* UnplayableFormat(const sf::InputSoundFile& file)
{
    if (file.getChannelCount() == 0 || file.getChannelCount() > SoundFormatLimits::mostChannels)
        return "unplayable channel count";
    if (file.getSampleRate() == 0 || file.getSampleRate() > SoundFormatLimits::highestRate)
        return "unplayable sample rate";
    return nullptr;
}

DecodedSound::DecodedSound(const void* data, std::size_t size, std::uint64_t budget)
{
    sf::InputSoundFile decoder;
    if (data == nullptr || size == 0 || !decoder.openFromMemory(data, size)) {
        failure = "not a sound file the audio library decodes";
        return;
    }
    if (const char* problem = UnplayableFormat(decoder)) {
        failure = problem;
        return;
    }
    const std::uint64_t declared = decoder.getSampleCount();
    if (declared == 0) {
        failure = "no samples";
        return;
    }
    if (declared > budget) {
        failure = "sound too long";
        return;
    }
    if (IsWav(data, size) && declared > size) {
        failure = "the file is shorter than the samples it declares";
        return;
    }
    // Grown as samples arrive, so a file that ends early costs only what it holds.
    constexpr std::uint64_t chunk = 1 << 16;
    while (samples.size() < declared) {
        const std::size_t before = samples.size();
        samples.resize(static_cast<std::size_t>(std::min<std::uint64_t>(declared, before + chunk)));
        const std::uint64_t got = decoder.read(samples.data() + before, samples.size() - before);
        samples.resize(before + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    if (samples.size() != declared) {
        samples = {};
        failure = "the samples end before the length the file declares";
        return;
    }
    channelCount = decoder.getChannelCount();
    sampleRate = decoder.getSampleRate();
    valid = true;
}

}  // namespace Tarn
