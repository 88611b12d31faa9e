#pragma once
// The platform's sound decoders: a sound file held in memory read as 16-bit
// samples, piece by piece, its header first. The engine's checks (the
// sample budget, playable formats: DecodedSound.h) stand before it.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tarn {

// The reason Open gives when no decoder of the platform takes the bytes:
// the decoder has then said why on std::cerr, if anything. One object, so
// reasons compare by address.
inline constexpr char notDecodable[] = "not a sound file the audio library decodes";

class SoundDecoder {
public:
    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Reads the header of the file in data (WAV and Ogg Vorbis on every
    // platform), which must outlive the decoder. Nothing is decoded yet.
    // The reason the file is refused (notDecodable, or a reason of the
    // platform's own, for files its decoders would mishandle), or null when
    // it is open.
    const char* Open(const void* data, std::size_t size);

    // What the header declares; 0 before a file is open.
    unsigned GetChannelCount() const;
    unsigned GetSampleRate() const;
    std::uint64_t GetSampleCount() const;

    // Reads up to count interleaved samples into samples; how many were
    // read, 0 at the end of the file.
    std::uint64_t Read(std::int16_t* samples, std::uint64_t count);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Tarn
