// libFuzzer target: arbitrary bytes as a sound file through the engine's
// decode path (the header checks, then the audio library's decoders), without
// a sound device. A valid result must stay within the limits and hold every
// sample it declares; libFuzzer's memory limit catches a decoder that
// allocates for a header's claims before the checks refuse them.

#include "DecodedSound.h"

#include <cstddef>
#include <cstdint>

namespace {

// Smaller than the engine's so that each run stays quick; the checks are the same.
constexpr std::uint64_t budget = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Tarn::DecodedSound sound(data, size, budget);
    if (!sound.IsValid()) return 0;
    const std::size_t count = sound.GetSamples().size();
    if (count == 0 || count > budget || sound.GetChannelCount() == 0 ||
        sound.GetChannelCount() > Tarn::SoundFormatLimits::mostChannels || sound.GetSampleRate() == 0 ||
        sound.GetSampleRate() > Tarn::SoundFormatLimits::highestRate)
        __builtin_trap();
    // Every sample is there: the sanitizer checks the read.
    volatile std::int16_t last = sound.GetSamples()[count - 1];
    (void)last;
    return 0;
}
