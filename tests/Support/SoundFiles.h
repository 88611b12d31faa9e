#pragma once
// Sound fixtures made at test time, and the reading of what OpenAL Soft's
// `wave` backend recorded.

#include <filesystem>
#include <string>
#include <vector>

// A sine tone as a 16-bit PCM WAV file's bytes. The tone holds whole
// periods when seconds * frequency is whole, so it loops seamlessly.
std::string ToneWav(double seconds, double amplitude, int channels = 1, double frequency = 440, int rate = 44100);

// Small sound files that must be refused as sounds before anything is
// decoded: headers declaring billions of samples, more samples than the file
// holds, a rate or channel count no device plays, and a WAV file whose data
// chunk comes before its format. The last three kinds are refused as music
// too (music streams, so its length costs nothing).
struct HostileSound {
    std::string name;
    std::string bytes;
    bool refusedAsMusic;
};
std::vector<HostileSound> HostileSoundFiles();

// The same tone encoded by the audio library into the format that the
// path's extension names (.wav, .ogg or .flac).
void WriteTone(const std::filesystem::path& path, double seconds, double amplitude, double frequency = 440);

// An OpenAL Soft configuration that records every played sample, mixed to
// one 32-bit float channel at 44100 Hz, into recordingPath instead of a
// sound card.
std::string WaveRecorderConfig(const std::filesystem::path& recordingPath);

// The samples of a mono 32-bit float WAV file, as the wave backend writes
// it (a fixed-up header once the device closed). Empty when unreadable.
std::vector<float> ReadRecording(const std::filesystem::path& path);

constexpr double recordingRate = 44100;

// A stretch of sound between silences, in seconds from the recording's start.
struct Burst {
    double start = 0;
    double end = 0;
    double rms = 0;  // over the middle, away from the fades in and out
};

// Stretches louder than threshold (an RMS level over 10 ms windows),
// separated by at least 50 ms of silence.
std::vector<Burst> FindBursts(const std::vector<float>& samples, double threshold = 0.01);

// The RMS level over [from, to) seconds.
double Level(const std::vector<float>& samples, double from, double to);
