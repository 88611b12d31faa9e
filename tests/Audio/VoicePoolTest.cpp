// The voice policy: recycling, looping voices, the capacity limit.

#include "VoicePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Tarn::AudioVector;
using Tarn::SoundBuffer;

// Silence of the given length: enough for voices to be busy.
std::unique_ptr<SoundBuffer> Silence(double seconds)
{
    // Mono 16-bit zeros at 44100 samples a second, so 0.05 seconds gives 2205 samples; the cast
    // truncates any fraction.
    const std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100), 0);
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->Load(samples.data(), samples.size(), 1, 44100);
    return buffer;
}

// Voices finish on the mixer's clock: wait for it, with a deadline.
bool WaitUntilStopped(const Tarn::VoicePool& pool, int index)
{
    // The deadline turns a voice that never stops into a false result the caller asserts on,
    // rather than a hung test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pool.IsPlaying(index)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class VoicePoolTest : public ::testing::Test {
protected:
    // The buffers are declared before the references, so they exist when the references bind to
    // them. The short one ends within moments; the long one stays busy for any test's length.
    const std::unique_ptr<SoundBuffer> shortBuffer = Silence(0.05);
    const std::unique_ptr<SoundBuffer> longBuffer = Silence(30);
    const SoundBuffer& shortSound = *shortBuffer;
    const SoundBuffer& longSound = *longBuffer;
};

TEST_F(VoicePoolTest, AFinishedVoiceIsTakenAgain)
{
    Tarn::VoicePool pool(8);
    EXPECT_EQ(pool.Play(shortSound, false, 100, std::nullopt), 0);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 1);
    ASSERT_TRUE(WaitUntilStopped(pool, 0));
    // Voice 0 has finished, so it is taken again rather than a third voice made; the count staying
    // at 2 shows the pool grows only when no voice is free.
    EXPECT_EQ(pool.Play(longSound, false, 100, AudioVector{1, 2, 3}), 0);
    EXPECT_EQ(pool.GetCount(), 2);
}

TEST_F(VoicePoolTest, ALoopingVoiceIsNeverTakenUntilStopped)
{
    Tarn::VoicePool pool(8);
    EXPECT_EQ(pool.Play(shortSound, true, 100, std::nullopt), 0);
    EXPECT_EQ(pool.Play(shortSound, false, 100, std::nullopt), 1);
    ASSERT_TRUE(WaitUntilStopped(pool, 1));
    EXPECT_TRUE(pool.IsPlaying(0));
    EXPECT_EQ(pool.Play(shortSound, false, 100, std::nullopt), 1);
    pool.Stop(0);
    EXPECT_EQ(pool.Play(shortSound, false, 100, std::nullopt), 0);
}

TEST_F(VoicePoolTest, AFullPoolCutsOffTheOldestVoiceThatDoesNotLoop)
{
    Tarn::VoicePool pool(3);
    // Voice 0 loops and is never cut off, so once all 3 voices are busy, plays alternate between 1
    // and 2: each time the oldest non-looping voice is cut off.
    EXPECT_EQ(pool.Play(longSound, true, 100, std::nullopt), 0);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 1);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 2);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 1);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 2);
    EXPECT_EQ(pool.Play(longSound, false, 100, std::nullopt), 1);
    EXPECT_EQ(pool.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.IsPlaying(i)) << i;
}

TEST_F(VoicePoolTest, WhenEveryVoiceLoopsNothingPlays)
{
    Tarn::VoicePool pool(2);
    EXPECT_EQ(pool.Play(longSound, true, 100, std::nullopt), 0);
    EXPECT_EQ(pool.Play(longSound, true, 100, std::nullopt), 1);
    // Every voice loops, so nothing can be cut off and the play is refused with -1.
    EXPECT_EQ(pool.Play(shortSound, false, 100, std::nullopt), -1);
    EXPECT_TRUE(pool.IsPlaying(0));
    EXPECT_TRUE(pool.IsPlaying(1));
}

TEST_F(VoicePoolTest, StopAllStopsOnlyTheVoicesOfThatBuffer)
{
    const std::unique_ptr<SoundBuffer> other = Silence(30);
    Tarn::VoicePool pool(8);
    pool.Play(longSound, false, 100, std::nullopt);
    pool.Play(*other, true, 100, std::nullopt);
    pool.Play(longSound, true, 100, AudioVector{4, 0, 0});
    // Voices match by buffer, so the looping voice 2 stops too, while voice 1 on the other buffer
    // plays on.
    pool.StopAll(longSound);
    EXPECT_FALSE(pool.IsPlaying(0));
    EXPECT_TRUE(pool.IsPlaying(1));
    EXPECT_FALSE(pool.IsPlaying(2));
}

TEST_F(VoicePoolTest, IndicesThatNameNoVoiceAreIgnored)
{
    Tarn::VoicePool pool(2);
    pool.Play(longSound, false, 100, std::nullopt);
    // With one play, index 1 names no voice yet, and 2 and beyond lie past the capacity.
    for (const int index : {-1, 1, 2, 1 << 30}) {
        pool.Stop(index);
        EXPECT_FALSE(pool.IsPlaying(index)) << index;
    }
    EXPECT_TRUE(pool.IsPlaying(0));
}

}  // namespace
