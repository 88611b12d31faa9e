#pragma once
// What the last frames cost: the frame times of the last historySize frames,
// where the last frame's time went, what it drew, and the script's memory.
// The Graphics module keeps it (Tarn.Graphics:GetStats); the game loop and
// the scripted game fill in the parts only they can measure.

#include <array>

namespace Tarn {

struct FrameStats {
    static constexpr int historySize = 120;

    // Seconds, of the last frame and of the ones before it.
    float updateTime = 0;   // in the script's Update
    float drawTime = 0;     // in the script's Draw
    float presentTime = 0;  // drawing what was pending and presenting it
    int drawCalls = 0;      // handed to OpenGL during the last frame
    int imageSwitches = 0;  // textures bound during the last frame
    float luaMemory = 0;    // kilobytes the script's Lua state uses
    // Seconds of the collector's step after the last frame (developer mode
    // only: it then takes one measured step per frame; 0 otherwise).
    float collectorTime = 0;

    // Counts a frame that took seconds (from one present to the next).
    void AddFrame(float seconds)
    {
        frameTimes[static_cast<unsigned>(recorded % historySize)] = seconds;
        ++recorded;
    }
    // Frames counted, at most historySize.
    int FrameCount() const { return recorded < historySize ? recorded : historySize; }
    // The time of the frame `back` frames before the last one (0: the last).
    float FrameTime(int back) const
    {
        if (back < 0 || back >= FrameCount()) return 0;
        return frameTimes[static_cast<unsigned>((recorded - 1 - back) % historySize)];
    }
    // Frames per second over the frames of (up to) the last second.
    float Fps() const
    {
        float total = 0;
        int frames = 0;
        while (frames < FrameCount() && total < 1.0f) total += FrameTime(frames++);
        return total > 0 ? static_cast<float>(frames) / total : 0.0f;
    }

private:
    std::array<float, historySize> frameTimes{};
    int recorded = 0;
};

}  // namespace Tarn
