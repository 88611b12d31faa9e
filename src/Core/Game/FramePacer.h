#pragma once
// What paces the game loop between frames, besides the display.
//
// Idle frames: a frame that took less than a millisecond, whole (so the
// display's refresh did not hold it), is followed by a millisecond of sleep,
// so a game with little to do gives most of the CPU back instead of running
// thousands of frames a second. A run of a set number of frames (--frames),
// a run with --unpaced (benchmarks), and a platform whose main thread may
// not sleep (its display paces it) are not held.
//
// Recording with a fixed frame time (--record with --fixed-dt): each frame
// lasts at least that long, so the game the player sees, and the recording,
// run at the speed the frame time says.

#include "RunOptions.h"

namespace Tarn {

class FramePacer {
public:
    explicit FramePacer(const RunOptions& options);

    // After a frame was presented: sleeps as the run's pacing says.
    void FrameEnded();

    // The shortest frame that is not followed by a sleep, in seconds.
    static constexpr double idleFrame = 0.001;

private:
    enum class Pacing { none, idle, realTime };
    Pacing pacing;
    double frameSeconds = 0;  // realTime: each frame's length
    double lastEnd;           // when the previous frame ended (PlatformTime::Now)
};

}  // namespace Tarn
