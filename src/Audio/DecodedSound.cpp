#include "DecodedSound.h"

#include <SFML/Audio/InputSoundFile.hpp>

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

constexpr std::size_t wavHeaderSize = 12;

// WAV files hold uncompressed samples (the audio library reads no other WAV
// encoding), so their size bounds the samples they can hold.
bool IsWav(const std::uint8_t* bytes, std::size_t size)
{
    return size >= wavHeaderSize && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

std::uint32_t ReadUint32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The audio library's WAV reader divides the data chunk's size by the
// sample size that the format chunk gave: a data chunk before any format
// chunk divides by zero. This walks the chunks as that reader does.
bool WavFormatComesFirst(const std::uint8_t* bytes, std::size_t size)
{
    bool formatSeen = false;
    for (std::uint64_t at = wavHeaderSize; at + 8 <= size;) {
        const std::uint8_t* chunk = bytes + at;
        const std::uint32_t chunkSize = ReadUint32(chunk + 4);
        at += 8;
        if (std::memcmp(chunk, "data", 4) == 0) return formatSeen;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            formatSeen = true;
            // The reader takes 16 bytes of a shorter format chunk.
            at += std::max<std::uint32_t>(chunkSize, 16);
        } else {
            at += chunkSize;
        }
    }
    return true;  // no data chunk: the reader refuses the file itself
}

}  // namespace

const char notDecodable[] = "not a sound file the audio library decodes";

const char* OpenSoundHeader(sf::InputSoundFile& file, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes == nullptr || size == 0) return "empty file";
    if (IsWav(bytes, size) && !WavFormatComesFirst(bytes, size)) return "a WAV file whose samples precede their format";
    if (!file.openFromMemory(data, size)) return notDecodable;
    if (file.getChannelCount() == 0 || file.getChannelCount() > SoundFormatLimits::mostChannels)
        return "unplayable channel count";
    if (file.getSampleRate() == 0 || file.getSampleRate() > SoundFormatLimits::highestRate)
        return "unplayable sample rate";
    return nullptr;
}

DecodedSound::DecodedSound(const void* data, std::size_t size, std::uint64_t budget)
{
    sf::InputSoundFile decoder;
    if (const char* problem = OpenSoundHeader(decoder, data, size)) {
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
    if (IsWav(static_cast<const std::uint8_t*>(data), size) && declared > size) {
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
