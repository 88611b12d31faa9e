#pragma once
// A sound file decoded to 16-bit samples in memory, with the checks that
// come first: the header is read before any sample is decoded, so a small
// file announcing hours of sound, or a rate or channel count no device
// plays (a decompression bomb), is refused without allocating for it. Pure
// C++ and the platform's decoders (SoundDecoder.h), no sound device.

#include "SoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarn {

// What a decoded or streamed sound may declare: rates and channel counts
// beyond these are no sound a device plays, only a way to make the player
// reserve memory for them.
struct SoundFormatLimits {
    static constexpr unsigned highestRate = 384000;
    static constexpr unsigned mostChannels = 8;
};

// Opens the file in memory for reading (nothing is decoded yet) if the
// platform's decoders take it and it declares a format a device plays.
// The reason it is refused (notDecodable when the decoders refused it), or
// null when file is open.
const char* OpenSoundHeader(SoundDecoder& file, const void* data, std::size_t size);

class DecodedSound {
public:
    // The most samples one sound may decode to: five minutes of stereo at
    // 48 kHz (28.8 million samples, 55 MiB). Longer sounds are music.
    static constexpr std::uint64_t sampleBudget = 5ull * 60 * 48000 * 2;

    // Decodes a WAV, Ogg Vorbis or FLAC file whose header declares a
    // playable format and at most budget samples (for WAV, whose samples
    // take a byte at least, no more than the file's bytes can hold), and
    // every one of those samples. Otherwise the sound is not valid and
    // GetFailureReason says why.
    DecodedSound(const void* data, std::size_t size, std::uint64_t budget = sampleBudget);

    bool IsValid() const { return valid; }
    // Interleaved samples, channel by channel; empty when not valid.
    const std::vector<std::int16_t>& GetSamples() const { return samples; }
    unsigned GetChannelCount() const { return channelCount; }
    unsigned GetSampleRate() const { return sampleRate; }
    // notDecodable, "sound too long", ...;
    // empty for a valid sound.
    const char* GetFailureReason() const { return failure; }

private:
    std::vector<std::int16_t> samples;
    unsigned channelCount = 0;
    unsigned sampleRate = 0;
    bool valid = false;
    const char* failure = "";
};

}  // namespace Tarn
