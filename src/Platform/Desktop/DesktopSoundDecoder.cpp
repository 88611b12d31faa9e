// The desktop's sound decoders: SFML's (WAV, Ogg Vorbis and FLAC), with a
// guard for a WAV file its reader mishandles.

#include "SoundDecoder.h"

#include <SFML/Audio/InputSoundFile.hpp>

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

constexpr std::size_t wavHeaderSize = 12;

bool IsWav(const std::uint8_t* bytes, std::size_t size)
{
    return size >= wavHeaderSize && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

std::uint32_t ReadUint32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// SFML's WAV reader divides the data chunk's size by the sample size that
// the format chunk gave: a data chunk before any format chunk divides by
// zero. This walks the chunks as that reader does.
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

struct SoundDecoder::State {
    sf::InputSoundFile file;
};

SoundDecoder::SoundDecoder() : state(std::make_unique<State>()) {}

SoundDecoder::~SoundDecoder() = default;

const char* SoundDecoder::Open(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (IsWav(bytes, size) && !WavFormatComesFirst(bytes, size)) return "a WAV file whose samples precede their format";
    return state->file.openFromMemory(data, size) ? nullptr : notDecodable;
}

unsigned SoundDecoder::GetChannelCount() const { return state->file.getChannelCount(); }

unsigned SoundDecoder::GetSampleRate() const { return state->file.getSampleRate(); }

std::uint64_t SoundDecoder::GetSampleCount() const { return state->file.getSampleCount(); }

std::uint64_t SoundDecoder::Read(std::int16_t* samples, std::uint64_t count)
{
    return state->file.read(samples, count);
}

}  // namespace Tarn
