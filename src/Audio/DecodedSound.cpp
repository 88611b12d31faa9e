/*
 * Decodes an in-memory sound file into 16-bit samples after checks that need no sample buffer.
 * OpenSoundHeader refuses empty data, headers the decoder rejects, and channel counts or rates
 * outside SoundFormatLimits. The constructor then refuses empty or over-budget declared lengths,
 * and for WAV, lengths the file's bytes cannot hold. Only then are samples read, in chunks, and a
 * short read makes the sound invalid.
 */
#include "DecodedSound.h"

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

// WAV files hold uncompressed samples (the decoders read no other WAV
// encoding), so their size bounds the samples they can hold.
bool IsWav(const std::uint8_t* bytes, std::size_t size)
{
    // Bytes 0 to 3 and 8 to 11 of a RIFF WAVE header. size is checked first so neither comparison
    // reads past the data.
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

}  // namespace

const char* OpenSoundHeader(SoundDecoder& file, const void* data, std::size_t size)
{
    if (data == nullptr || size == 0) return "empty file";
    if (const char* refused = file.Open(data, size)) return refused;
    if (file.GetChannelCount() == 0 || file.GetChannelCount() > SoundFormatLimits::mostChannels)
        return "unplayable channel count";
    if (file.GetSampleRate() == 0 || file.GetSampleRate() > SoundFormatLimits::highestRate)
        return "unplayable sample rate";
    return nullptr;
}

DecodedSound::DecodedSound(const void* data, std::size_t size, std::uint64_t budget)
{
    SoundDecoder decoder;
    if (const char* problem = OpenSoundHeader(decoder, data, size)) {
        failure = problem;
        return;
    }
    const std::uint64_t declared = decoder.GetSampleCount();
    if (declared == 0) {
        failure = "no samples";
        return;
    }
    if (declared > budget) {
        failure = "sound too long";
        return;
    }
    // A WAV sample takes a byte at least, so a 1000-byte WAV cannot declare 2000 samples.
    if (IsWav(static_cast<const std::uint8_t*>(data), size) && declared > size) {
        failure = "the file is shorter than the samples it declares";
        return;
    }
    // Grown as samples arrive, so a file that ends early costs only what it holds.
    constexpr std::uint64_t chunk = 1 << 16;
    while (samples.size() < declared) {
        const std::size_t before = samples.size();
        // Chunks of 65536 samples: for 100000 declared, the first pass grows the vector to 65536
        // and the second to 100000.
        samples.resize(static_cast<std::size_t>(std::min<std::uint64_t>(declared, before + chunk)));
        const std::uint64_t got = decoder.Read(samples.data() + before, samples.size() - before);
        samples.resize(before + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    if (samples.size() != declared) {
        // Assigning an empty vector also releases the memory of the partial read.
        samples = {};
        failure = "the samples end before the length the file declares";
        return;
    }
    channelCount = decoder.GetChannelCount();
    sampleRate = decoder.GetSampleRate();
    valid = true;
}

}  // namespace Tarn
