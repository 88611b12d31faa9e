// What the engine really plays: OpenAL Soft's `wave` backend records the
// mixed output into a file instead of a sound card, and each case measures
// that recording. The backend mixes in real time, so every case plays for
// about a second; the levels are RMS over the steady part of each sound.
// Where a case compares the recording with when it acted, it reads the
// mixer's own clock, the recording's length so far: a busy machine may hold
// the mixer back while the wall clock runs on, and what is heard follows
// the mixer.

#include "Audio.h"
#include "Support/SoundFiles.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <thread>

namespace {

constexpr double fullLevel = 0.5 / std::numbers::sqrt2;  // a sine of amplitude 0.5 at gain 1

// OpenAL reads its configuration once per process, before it opens the first
// device; every device opened later rewrites the same recording.
const std::filesystem::path& RecordingPath()
{
    static const TempFolder folder;
    static const std::filesystem::path recording = [] {
        const auto path = folder.Path() / "recording.wav";
        const auto config = folder.Write("alsoft.conf", WaveRecorderConfig(path));
        setenv("ALSOFT_CONF", config.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        return path;
    }();
    return recording;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Lets the mixer play on; returns how long it really took, which a loaded
// machine may stretch.
double Pause(double seconds)
{
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return SecondsSince(start);
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recording = RecordingPath();
        audio.emplace();
    }

    // The module closes the device when it goes, which completes the recording.
    std::vector<float> Finish()
    {
        audio.reset();
        std::vector<float> samples = ReadRecording(recording);
        headerBytes = static_cast<double>(std::filesystem::file_size(recording)) - 4.0 * samples.size();
        return samples;
    }

    // The mixer's clock while the device is open: the bytes of mono float
    // samples it has written (its header, and a few milliseconds its writer
    // still buffers, aside), in seconds.
    double MixerClock() const
    {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(recording, error);
        return error ? 0 : static_cast<double>(bytes) / 4 / recordingRate;
    }

    // Where a reading of the mixer's clock lies in the finished recording.
    double RecordedAt(double mixerClock) const { return mixerClock - headerBytes / 4 / recordingRate; }

    // Lets the mixer play on for that many seconds of its own clock.
    void PlayOn(double seconds) const
    {
        const double until = MixerClock() + seconds;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (MixerClock() < until && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(MixerClock(), until) << "the mixer stood still";
    }

    // Waits until the music is heard: its offset moves once the mixer has
    // mixed some of it, which a busy machine may delay.
    void WaitForMusic() const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (audio->GetMusicOffset() <= 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(audio->GetMusicOffset(), 0) << "the music never began";
    }

    int LoadTone(const std::string& name, double seconds)
    {
        return audio->LoadSound(files.Write(name, ToneWav(seconds, 0.5)).string());
    }

    TempFolder files;
    std::filesystem::path recording;
    std::optional<Tarn::Audio> audio;
    double headerBytes = 0;
};

TEST_F(AudioOutputTest, SoundVolumeSetsTheGainOfVoicesStartedLater)
{
    const int tone = LoadTone("tone.wav", 0.2);
    audio->PlaySound(tone, false);
    Pause(0.4);
    audio->SetSoundVolume(50);
    audio->PlaySound(tone, false);
    Pause(0.4);
    // A playing voice keeps the volume it started with.
    audio->PlaySound(LoadTone("long.wav", 0.6), false);
    Pause(0.2);
    audio->SetSoundVolume(10);
    Pause(0.6);

    const auto samples = Finish();
    const auto bursts = FindBursts(samples);
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_NEAR(bursts[0].end - bursts[0].start, 0.2, 0.03);
    EXPECT_NEAR(bursts[0].rms, fullLevel, 0.01);
    EXPECT_NEAR(bursts[1].rms / bursts[0].rms, 0.5, 0.02);
    const Burst& last = bursts[2];
    EXPECT_NEAR(last.rms / bursts[0].rms, 0.5, 0.02);
    EXPECT_NEAR(Level(samples, last.end - 0.15, last.end - 0.05) / bursts[0].rms, 0.5, 0.02);
}

TEST_F(AudioOutputTest, GlobalVolumeScalesSoundsAndMusic)
{
    // Set before the device opens: it must reach the device when it does.
    audio->SetGlobalVolume(50);
    const int tone = LoadTone("tone.wav", 0.2);
    audio->PlaySound(tone, false);
    Pause(0.4);
    audio->PlayMusic(files.Write("music.wav", ToneWav(0.2, 0.5)).string(), false);
    Pause(0.4);
    audio->SetGlobalVolume(100);
    audio->PlaySound(tone, false);
    Pause(0.4);

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_NEAR(bursts[2].rms, fullLevel, 0.01);
    EXPECT_NEAR(bursts[0].rms / bursts[2].rms, 0.5, 0.02);
    EXPECT_NEAR(bursts[1].rms / bursts[2].rms, 0.5, 0.02);
}

TEST_F(AudioOutputTest, PositionedSoundsFadeWithDistanceAndUnpositionedOnesNever)
{
    // A target with no direction is ignored, so the listener keeps facing -z
    // and distances stay what they are.
    audio->SetListenerTarget(0, 0, 0);
    const int tone = LoadTone("tone.wav", 0.2);
    audio->PlaySound3D(tone, 0, 0, -1, false);
    Pause(0.4);
    audio->PlaySound3D(tone, 0, 0, -4, false);
    Pause(0.4);
    audio->PlaySound3D(tone, 3, 0, -4, false);
    Pause(0.4);
    audio->SetListenerPosition(50, 0, 0);
    audio->PlaySound(tone, false);
    Pause(0.4);

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 4u);
    EXPECT_NEAR(bursts[0].rms, fullLevel, 0.01);              // distance 1: full gain
    EXPECT_NEAR(bursts[1].rms / bursts[0].rms, 0.25, 0.015);  // distance 4
    EXPECT_NEAR(bursts[2].rms / bursts[0].rms, 0.2, 0.015);   // distance 5
    EXPECT_NEAR(bursts[3].rms / bursts[0].rms, 1.0, 0.03);    // 50 away, unpositioned
}

TEST_F(AudioOutputTest, LoopingMusicPlaysOnAndTakesItsVolumeAtOnce)
{
    const auto track = files.Path() / "loop.ogg";
    WriteTone(track, 0.3, 0.5);
    audio->PlayMusic(track.string(), true);
    WaitForMusic();
    PlayOn(0.8);
    const double changedAt = MixerClock();
    audio->SetMusicVolume(20);
    PlayOn(0.6);

    const auto samples = Finish();
    const auto bursts = FindBursts(samples);
    ASSERT_EQ(bursts.size(), 1u);
    const Burst& music = bursts[0];
    // Far past the track's 0.3 seconds, without a gap.
    EXPECT_GT(music.end - music.start, 1.2);
    const double loud = Level(samples, music.start + 0.1, music.start + 0.6);
    const double quiet = Level(samples, music.end - 0.4, music.end - 0.05);
    EXPECT_NEAR(loud, fullLevel, 0.02);
    EXPECT_NEAR(quiet / loud, 0.2, 0.02);
    // The change is heard when it is made, not after the buffered audio. (The
    // search starts past the burst's first window, which may be partly silent.)
    double change = music.start + 0.05;
    while (change < music.end && Level(samples, change, change + 0.01) > (loud + quiet) / 2) change += 0.01;
    EXPECT_NEAR(change, RecordedAt(changedAt), 0.1);
}

TEST_F(AudioOutputTest, MusicEndsUnlessItLoopsAndAMissingTrackLeavesSilence)
{
    const auto track = files.Path() / "once.flac";
    WriteTone(track, 1, 0.5);
    audio->PlayMusic(track.string(), false);
    WaitForMusic();
    PlayOn(0.2);
    const float early = audio->GetMusicOffset();
    const double earlyAt = MixerClock();
    PlayOn(0.2);
    const float later = audio->GetMusicOffset();
    const double laterAt = MixerClock();
    EXPECT_NEAR(audio->GetMusicDuration(), 1, 0.001);
    // Past the track's end, and then some silence.
    PlayOn(1 - later + 0.3);
    audio->PlayMusic(files.Write("long.wav", ToneWav(2, 0.5)).string(), true);
    WaitForMusic();
    PlayOn(0.3);
    const double replacedAt = MixerClock();
    audio->PlayMusic((files.Path() / "missing.ogg").string(), true);
    PlayOn(0.6);

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[0].end - bursts[0].start, 1, 0.05);
    // The offset is how much of the track has been heard.
    EXPECT_NEAR(early, RecordedAt(earlyAt) - bursts[0].start, 0.1);
    EXPECT_NEAR(later, RecordedAt(laterAt) - bursts[0].start, 0.1);
    // The looping track plays on until a missing one leaves silence.
    EXPECT_NEAR(bursts[1].end, RecordedAt(replacedAt), 0.1);
}

// The frequency of a sine over [from, to) seconds, from its zero crossings.
double Frequency(const std::vector<float>& samples, double from, double to)
{
    const auto first = static_cast<std::size_t>(from * recordingRate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * recordingRate));
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings / 2.0 / (to - from);
}

TEST_F(AudioOutputTest, VoiceVolumeAndPitchChangeOnlyThatVoiceWhileItPlays)
{
    const int tone = LoadTone("tone.wav", 0.6);
    const int voice = audio->PlaySound(tone, false);
    const double loudFor = Pause(0.2);
    audio->SetVoiceVolume(voice, 25);
    Pause(0.6);
    // Twice as fast: an octave up, over in half the time.
    const int shortTone = LoadTone("short.wav", 0.4);
    audio->SetVoicePitch(audio->PlaySound(shortTone, false), 2);
    Pause(0.4);
    // Started again, the voice plays as recorded.
    EXPECT_EQ(audio->PlaySound(shortTone, false), voice);
    Pause(0.6);

    const auto samples = Finish();
    const auto bursts = FindBursts(samples);
    ASSERT_EQ(bursts.size(), 3u);
    const Burst& changed = bursts[0];
    const double loud = Level(samples, changed.start + 0.02, changed.start + loudFor - 0.05);
    const double quiet = Level(samples, changed.end - 0.25, changed.end - 0.05);
    EXPECT_NEAR(loud, fullLevel, 0.01);
    EXPECT_NEAR(quiet / loud, 0.25, 0.02);
    EXPECT_NEAR(changed.end - changed.start, 0.6, 0.03);

    EXPECT_NEAR(bursts[1].end - bursts[1].start, 0.2, 0.03);
    EXPECT_NEAR(Frequency(samples, bursts[1].start + 0.05, bursts[1].end - 0.05), 880, 15);
    EXPECT_NEAR(bursts[2].end - bursts[2].start, 0.4, 0.03);
    EXPECT_NEAR(Frequency(samples, bursts[2].start + 0.05, bursts[2].end - 0.05), 440, 10);
    EXPECT_NEAR(bursts[2].rms, fullLevel, 0.01);
}

TEST_F(AudioOutputTest, PausedMusicIsSilentAndPlaysOnWhereItStopped)
{
    const auto track = files.Path() / "song.ogg";
    WriteTone(track, 0.8, 0.5);
    audio->PlayMusic(track.string(), false);
    WaitForMusic();
    PlayOn(0.3);
    const double pausedAt = MixerClock();
    audio->PauseMusic();
    PlayOn(0.4);
    const double resumedAt = MixerClock();
    audio->ResumeMusic();
    PlayOn(0.9);

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[0].end, RecordedAt(pausedAt), 0.06);
    EXPECT_NEAR(bursts[1].start, RecordedAt(resumedAt), 0.06);
    // Together, the whole track once: nothing skipped, nothing played twice.
    EXPECT_NEAR((bursts[0].end - bursts[0].start) + (bursts[1].end - bursts[1].start), 0.8, 0.05);
    EXPECT_NEAR(bursts[1].rms, fullLevel, 0.02);
}

TEST_F(AudioOutputTest, PausedVoiceIsSilentAndPlaysOnWhereItStopped)
{
    const int tone = LoadTone("tone.wav", 0.8);
    const int voice = audio->PlaySound(tone, false);
    // Timed on the mixer's clock: a busy machine delays the wall clock's
    // readings, not what the mixer has written.
    PlayOn(0.3);
    const double pausedAt = MixerClock();
    audio->PauseVoice(voice);
    EXPECT_FALSE(audio->IsVoicePlaying(voice));
    PlayOn(0.4);
    const double resumedAt = MixerClock();
    audio->ResumeVoice(voice);
    EXPECT_TRUE(audio->IsVoicePlaying(voice));
    PlayOn(0.9);

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[0].end, RecordedAt(pausedAt), 0.06);
    EXPECT_NEAR(bursts[1].start, RecordedAt(resumedAt), 0.06);
    // Together, the whole sound once: nothing skipped, nothing played twice.
    EXPECT_NEAR((bursts[0].end - bursts[0].start) + (bursts[1].end - bursts[1].start), 0.8, 0.05);
    EXPECT_NEAR(bursts[1].rms, fullLevel, 0.02);
}

TEST_F(AudioOutputTest, VoiceLoopingTurnsOnAndOffWhileItPlays)
{
    // A sound started once, made to loop, plays on past its end; no longer
    // looping, it ends with the round it is in.
    const int tone = LoadTone("tone.wav", 0.25);
    const int voice = audio->PlaySound(tone, false);
    audio->SetVoiceLooping(voice, true);
    PlayOn(0.6);
    const double unloopedAt = MixerClock();
    audio->SetVoiceLooping(voice, false);
    PlayOn(0.5);
    EXPECT_FALSE(audio->IsVoicePlaying(voice));

    const auto bursts = FindBursts(Finish());
    ASSERT_EQ(bursts.size(), 1u);
    const double length = bursts[0].end - bursts[0].start;
    // Whole rounds of 0.25 s: the round playing when the loop ended is the last.
    const double looped = RecordedAt(unloopedAt) - bursts[0].start;
    EXPECT_NEAR(length, 0.25 * std::ceil(looped / 0.25), 0.04) << looped;
}

}  // namespace
