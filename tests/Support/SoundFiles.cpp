/*
 * Builds sound fixtures and reads back recordings. ToneSamples feeds both ToneWav, which writes a
 * canonical 44-byte-header WAV by hand, and WriteTone, which encodes through SFML.
 * HostileSoundFiles patches fields of a short ToneWav at fixed header offsets. ReadRecording walks
 * RIFF chunks, and Level and FindBursts measure RMS loudness at recordingRate.
 */
#include "Support/SoundFiles.h"

#include "Support/TempFolder.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

std::vector<std::int16_t> ToneSamples(double seconds, double amplitude, int channels, double frequency, int rate)
{
    // Frames are rounded: 0.01 s at 44100 Hz gives 441. Each frame's value is repeated for every
    // channel, interleaved.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767)));
    }
    return samples;
}

void PutLE(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLE(const std::string& in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

}  // namespace

std::string ToneWav(double seconds, double amplitude, int channels, double frequency, int rate)
{
    const auto samples = ToneSamples(seconds, amplitude, channels, frequency, rate);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of WAVE, a 24-byte fmt chunk and the
    // 8-byte data header make 36, plus the samples.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, static_cast<std::uint32_t>(channels), 2);
    PutLE(out, static_cast<std::uint32_t>(rate), 4);
    // Byte rate, then block align: 44100 Hz mono gives 88200 bytes a second and 2 bytes a frame;
    // the 16 after it is bits per sample.
    PutLE(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLE(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (const std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::vector<HostileSound> HostileSoundFiles()
{
    // 0.01 s mono: 441 samples, 882 data bytes, a 926-byte file.
    const std::string tone = ToneWav(0.01, 0.5);
    const auto patched = [&tone](std::size_t at, std::uint32_t value, int bytes) {
        std::string out = tone;
        std::string field;
        PutLE(field, value, bytes);
        out.replace(at, field.size(), field);
        return out;
    };
    // A FLAC stream info block alone: 44100 Hz, stereo, 16 bits, 2^30 samples.
    std::string flac = std::string("fLaC\x80\0\0\x22\x10\0\x10\0\0\0\0\0\0\0", 18);
    flac += std::string("\x0a\xc4\x42\xf0\x40\0\0\0", 8) + std::string(16, '\0');
    // Bytes 12 to 35 are the fmt chunk with its 16-byte body, and the rest is the data chunk;
    // swapping them keeps every chunk intact but puts data first.
    const std::string format = tone.substr(12, 24);
    const std::string data = tone.substr(36);
    // Header offsets: 22 is the channel count, 24 the sample rate, 40 the data chunk size. The
    // first entry is cut to its 44-byte header, declaring nearly 4 GB while holding no samples.
    return {
        {"declares-4gb.wav", patched(40, 0xFFFFFFF0u, 4).substr(0, 44), false},
        {"longer-than-its-bytes.wav", patched(40, 1000000, 4), false},
        {"declares-2g-samples.flac", flac, false},
        {"rate-bomb.wav", patched(24, 0xFFFFFFFFu, 4), true},
        {"rate-zero.wav", patched(24, 0, 4), true},
        {"nine-channels.wav", patched(22, 9, 2), true},
        {"no-channels.wav", patched(22, 0, 2), true},
        {"data-before-format.wav", tone.substr(0, 12) + data + format, true},
    };
}

void WriteTone(const std::filesystem::path& path, double seconds, double amplitude, double frequency)
{
    const auto samples = ToneSamples(seconds, amplitude, 1, frequency, 44100);
    sf::OutputSoundFile file;
    if (file.openFromFile(path.string(), 44100, 1)) file.write(samples.data(), samples.size());
}

std::string WaveRecorderConfig(const std::filesystem::path& recordingPath)
{
    return "[general]\n"
           "drivers = wave\n"
           "channels = mono\n"
           "sample-type = float32\n"
           "frequency = 44100\n"
           "output-limiter = false\n"
           "dither = false\n"
           "hrtf = false\n"
           "[wave]\n"
           "file = " +
           recordingPath.string() + "\n";
}

std::vector<float> ReadRecording(const std::filesystem::path& path)
{
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    bool isFloat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = GetLE(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            const std::uint32_t tag = GetLE(bytes, body, 2);
            const std::uint32_t channels = GetLE(bytes, body + 2, 2);
            const std::uint32_t bits = GetLE(bytes, body + 14, 2);
            // 0xFFFE: the extensible form, whose sub-format starts 24 bytes in.
            const std::uint32_t format = tag == 0xFFFE && body + 26 <= bytes.size() ? GetLE(bytes, body + 24, 2) : tag;
            // Only mono 32-bit float (format 3) qualifies, so a data chunk met before such a fmt
            // chunk is skipped.
            isFloat = format == 3 && channels == 1 && bits == 32;
        } else if (id == "data" && isFloat) {
            // The declared size is clamped to the bytes actually present; a trailing partial float
            // is dropped by the division.
            const std::size_t count = std::min(size, bytes.size() - body) / 4;
            std::vector<float> samples(count);
            std::memcpy(samples.data(), bytes.data() + body, count * 4);
            return samples;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        at = body + size + (size & 1);
    }
    return {};
}

double Level(const std::vector<float>& samples, double from, double to)
{
    // Seconds become sample indices by truncation; negative times clamp to 0 and the end to the
    // recording's length, so a span wholly outside gives 0.
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * recordingRate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * recordingRate));
    if (last <= first) return 0;
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(last - first));
}

std::vector<Burst> FindBursts(const std::vector<float>& samples, double threshold)
{
    constexpr double window = 0.01;
    constexpr double minimumGap = 0.05;
    std::vector<Burst> bursts;
    const double length = static_cast<double>(samples.size()) / recordingRate;
    for (double t = 0; t + window <= length; t += window) {
        // Non-overlapping 10 ms windows; a loud window starting within 50 ms of the last burst's
        // end extends that burst instead of opening a new one.
        if (Level(samples, t, t + window) < threshold) continue;
        if (!bursts.empty() && t - bursts.back().end < minimumGap)
            bursts.back().end = t + window;
        else
            bursts.push_back({t, t + window, 0});
    }
    for (Burst& burst : bursts) {
        // The RMS skips 20% at each end: a 0.5 s burst is measured from 0.1 s to 0.4 s after its
        // start.
        const double margin = (burst.end - burst.start) * 0.2;
        burst.rms = Level(samples, burst.start + margin, burst.end - margin);
    }
    return bursts;
}
