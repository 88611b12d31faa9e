// Tarn::Audio on OpenAL Soft's null backend, which mixes into nothing: ids,
// loading, voices and music without a sound card.

#include "Audio.h"
#include "DecodedSound.h"
#include "Support/AllocationCounter.h"
#include "Support/SoundFiles.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

// Before anything opens a device: no test of this program touches a sound card.
const bool nullBackend = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nullBackend); }

    std::string Tone(const std::string& name, double seconds = 0.2)
    {
        const auto path = files.Path() / name;
        if (path.extension() == ".wav")
            files.Write(name, ToneWav(seconds, 0.5));
        else
            WriteTone(path, seconds, 0.5);
        return path.string();
    }

    TempFolder files;
    Tarn::Audio audio;
};

TEST_F(AudioTest, IdsCountSuccessfulLoadsAndAreNeverReused)
{
    EXPECT_EQ(audio.LoadSound(Tone("a.wav")), 1);
    EXPECT_EQ(audio.LoadSound((files.Path() / "missing.wav").string()), 0);
    EXPECT_EQ(audio.LoadSound(files.Write("empty.wav", "").string()), 0);
    EXPECT_EQ(audio.LoadSound(files.Write("noise.wav", "RIFF....WAVEfmt not really").string()), 0);
    EXPECT_EQ(audio.LoadSound(Tone("b.ogg")), 2);
    EXPECT_EQ(audio.LoadSound(Tone("c.flac")), 3);
    audio.DeleteSound(1);
    audio.DeleteSound(1);
    audio.DeleteSound(42);
    EXPECT_EQ(audio.LoadSound(Tone("d.wav")), 4);
    EXPECT_EQ(audio.PlaySound(1, false), 0);
    EXPECT_EQ(audio.PlaySound(0, false), 0);
}

TEST_F(AudioTest, DeveloperReloadKeepsIdsAndResetStartsAfresh)
{
    const std::string path = Tone("a.wav", 0.2);
    ASSERT_EQ(audio.LoadSound(path), 1);
    ASSERT_EQ(audio.LoadSound(Tone("b.wav")), 2);
    ASSERT_EQ(audio.PlaySound(1, true), 0) << "a looping voice of the old sound";
    const auto isA = [&path](const std::string& loaded) { return loaded == path; };
    // A new sound under the same id; the old one's voice stops before it goes.
    files.Write("a.wav", ToneWav(0.5, 0.3));
    EXPECT_TRUE(audio.ReloadFiles(isA));
    EXPECT_EQ(audio.PlaySound(2, false), 0) << "the looping voice is free again";
    EXPECT_EQ(audio.PlaySound(1, false), 1) << "id 1 still names a sound";
    EXPECT_FALSE(audio.ReloadFiles([](const std::string&) { return false; }));
    // A file caught half-written leaves the sound as it was.
    files.Write("a.wav", "RIFF half written");
    EXPECT_TRUE(audio.ReloadFiles(isA));
    EXPECT_EQ(audio.PlaySound(1, false), 2);

    audio.Reset();
    EXPECT_EQ(audio.LoadSound(Tone("c.wav")), 1) << "ids count from 1 again";
}

TEST_F(AudioTest, FormatsThatDecode)
{
    struct Case {
        const char* name;
        int channels;
    };
    for (const Case& c : {Case{"mono.wav", 1}, Case{"stereo.wav", 2}}) {
        files.Write(c.name, ToneWav(0.1, 0.5, c.channels));
        EXPECT_GT(audio.LoadSound((files.Path() / c.name).string()), 0) << c.name;
    }
    for (const char* name : {"tone.ogg", "tone.flac"}) EXPECT_GT(audio.LoadSound(Tone(name)), 0) << name;
}

// Refused from their headers, before any sample is decoded: none of them
// may cost more than its few bytes (the sound fuzzer runs under a memory
// limit to prove it), and those in a format no device plays may not open
// the music.
TEST_F(AudioTest, HostileFilesAreRefusedBeforeDecoding)
{
    for (const HostileSound& sound : HostileSoundFiles()) {
        const std::string path = files.Write(sound.name, sound.bytes).string();
        EXPECT_EQ(audio.LoadSound(path), 0) << sound.name;
        if (!sound.refusedAsMusic) continue;
        audio.PlayMusic(path, true);
        EXPECT_EQ(audio.GetMusicDuration(), 0) << sound.name;
        EXPECT_EQ(audio.GetMusicOffset(), 0) << sound.name;
    }
    // A sound that ends just within the budget still loads.
    const std::string second = ToneWav(1, 0.5);
    const Tarn::DecodedSound atBudget(second.data(), second.size(), 44100);
    EXPECT_TRUE(atBudget.IsValid()) << atBudget.GetFailureReason();
    EXPECT_EQ(atBudget.GetSamples().size(), 44100u);
    const Tarn::DecodedSound pastBudget(second.data(), second.size(), 44099);
    EXPECT_STREQ(pastBudget.GetFailureReason(), "sound too long");
}

TEST_F(AudioTest, VoicesAreHandedOutInOrder)
{
    const int sound = audio.LoadSound(Tone("long.wav", 5));
    EXPECT_EQ(audio.PlaySound(sound, false), 0);
    EXPECT_EQ(audio.PlaySound3D(sound, 1, 2, 3, true), 1);
    EXPECT_EQ(audio.PlaySound(sound, false), 2);
    audio.StopSound(0);
    EXPECT_EQ(audio.PlaySound3D(sound, 0, 0, 0, false), 0);
    for (const int voice : {-1, 3, 1000}) audio.StopSound(voice);
    EXPECT_EQ(audio.PlaySound(sound, false), 3);
}

TEST_F(AudioTest, DeletingAPlayingSoundStopsItsVoices)
{
    const int looping = audio.LoadSound(Tone("loop.wav", 5));
    const int other = audio.LoadSound(Tone("other.wav", 5));
    EXPECT_EQ(audio.PlaySound(looping, true), 0);
    EXPECT_EQ(audio.PlaySound(other, true), 1);
    audio.DeleteSound(looping);
    EXPECT_EQ(audio.PlaySound(other, false), 0);
}

TEST_F(AudioTest, MorePlaysThanTheLibraryHasSources)
{
    const int sound = audio.LoadSound(Tone("long.wav", 5));
    const int looping = audio.LoadSound(Tone("loop.wav", 1));
    audio.PlayMusic(Tone("music.ogg", 2), true);
    ::testing::internal::CaptureStderr();
    std::set<int> voices;
    voices.insert(audio.PlaySound(looping, true));
    for (int i = 0; i < 1000; ++i) voices.insert(audio.PlaySound3D(sound, i, 0, 0, false));
    // OpenAL Soft has 256 sources, one of them the music's.
    EXPECT_EQ(voices.size(), 255u);
    EXPECT_EQ(*voices.begin(), 0);
    EXPECT_EQ(*voices.rbegin(), 254);
    // The looping voice 0 kept playing; plays past the limit went round the
    // other 254 voices, each time cutting off the one started longest ago.
    EXPECT_EQ(audio.PlaySound(sound, false), 1 + (1000 - 254) % 254);
    // Nothing was refused by the library.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(audio.GetMusicOffset(), 0.0f);
}

TEST_F(AudioTest, SteadyStatePlaysAllocateNothing)
{
    if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    const int sound = audio.LoadSound(Tone("long.wav", 5));
    const auto plays = [&] {
        for (int i = 0; i < 300; ++i) audio.StopSound(audio.PlaySound3D(sound, i, 0, 0, i % 7 == 0) - 1);
        for (int i = 0; i < 300; ++i) audio.PlaySound(sound, false);
    };
    plays();  // the voices are made once
    AllocationCounter counter;
    plays();
    EXPECT_EQ(counter.Count(), 0);
}

TEST_F(AudioTest, MusicBeforeAnyTrackAndAfterAFailedOne)
{
    EXPECT_EQ(audio.GetMusicDuration(), 0.0f);
    EXPECT_EQ(audio.GetMusicOffset(), 0.0f);
    audio.StopMusic();
    audio.PlayMusic((files.Path() / "missing.ogg").string(), true);
    EXPECT_EQ(audio.GetMusicOffset(), 0.0f);
    audio.PlayMusic(Tone("track.ogg", 1.5), false);
    EXPECT_NEAR(audio.GetMusicDuration(), 1.5, 0.001);
}

// The music's stream reads the track's bytes on a thread of its own; every
// replacement below happens while it streams, and the module is destroyed
// while it still does (the sanitizer build checks every read).
TEST_F(AudioTest, MusicReplacedWhileStreaming)
{
    const std::string tracks[] = {Tone("a.ogg", 2), Tone("b.flac", 2), Tone("c.wav", 2),
                                  files.Write("broken.ogg", "OggS but nothing after it").string(),
                                  (files.Path() / "missing.ogg").string()};
    for (int round = 0; round < 3; ++round) {
        for (const std::string& track : tracks) {
            audio.PlayMusic(track, round % 2 == 0);
            audio.SetMusicVolume(50 + round);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    audio.PlayMusic(tracks[0], true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NEAR(audio.GetMusicDuration(), 2, 0.001);
    audio.StopMusic();
    audio.PlayMusic(tracks[1], true);
}

TEST_F(AudioTest, OutOfRangeNumbersAreHarmless)
{
    const int sound = audio.LoadSound(Tone("a.wav"));
    ::testing::internal::CaptureStderr();
    audio.SetSoundVolume(-20);
    audio.SetMusicVolume(0.0 / 0.0);
    audio.SetGlobalVolume(1e300);
    audio.SetListenerPosition(1.0 / 0.0, 0, 0);
    audio.SetListenerTarget(0, 1, 0);
    EXPECT_EQ(audio.PlaySound3D(sound, 0.0 / 0.0, -1e300, 1, false), 0);
    audio.SetGlobalVolume(100);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Waits on the mixer's clock, with a deadline.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(AudioTest, VoiceControlsTakeOnlyVoicesAndBadValuesAreHarmless)
{
    const int sound = audio.LoadSound(Tone("a.wav", 0.3));
    EXPECT_FALSE(audio.IsVoicePlaying(0));
    const int voice = audio.PlaySound(sound, false);
    EXPECT_TRUE(audio.IsVoicePlaying(voice));
    ::testing::internal::CaptureStderr();
    for (const int index : {-1, voice + 1, 1 << 30}) {
        audio.SetVoiceVolume(index, 50);
        audio.SetVoicePitch(index, 2);
        EXPECT_FALSE(audio.IsVoicePlaying(index)) << index;
    }
    // The audio library refuses negative or NaN gains and pitches of 0 or
    // less with a message: none gets that far.
    for (const double bad : {-1.0, 0.0, 0.0 / 0.0, 1.0 / 0.0, -1e300}) {
        audio.SetVoiceVolume(voice, bad);
        audio.SetVoicePitch(voice, bad);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(audio.IsVoicePlaying(voice));
    audio.StopSound(voice);
    EXPECT_FALSE(audio.IsVoicePlaying(voice));
    // A voice that ends by itself stops playing; a faster one sooner.
    audio.PlaySound(sound, false);
    audio.SetVoicePitch(voice, 10);
    EXPECT_TRUE(Eventually([&] { return !audio.IsVoicePlaying(voice); }));
}

TEST_F(AudioTest, PausedMusicHoldsItsPlaceUntilResumed)
{
    // Before any track, and on a stopped one, both do nothing.
    audio.PauseMusic();
    audio.ResumeMusic();
    EXPECT_EQ(audio.GetMusicOffset(), 0.0f);

    audio.PlayMusic(Tone("track.ogg", 3), false);
    ASSERT_TRUE(Eventually([&] { return audio.GetMusicOffset() > 0.1f; }));
    audio.PauseMusic();
    audio.PauseMusic();
    const float held = audio.GetMusicOffset();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(audio.GetMusicOffset(), held);
    audio.ResumeMusic();
    EXPECT_TRUE(Eventually([&] { return audio.GetMusicOffset() > held + 0.1f; }));
    EXPECT_LT(audio.GetMusicOffset(), held + 1.0f) << "resumed where it was, not from the start";

    // A stopped track is not started again by ResumeMusic.
    audio.StopMusic();
    audio.ResumeMusic();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(audio.GetMusicOffset(), 0.0f);
}

}  // namespace
