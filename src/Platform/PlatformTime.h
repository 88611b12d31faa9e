#pragma once
// The platform's clock and sleep.

#include <chrono>

namespace Tarn::PlatformTime {

// Seconds from a fixed start on a clock that never goes back (setting the
// system's wall clock does not move it).
double Now();

// Blocks the calling thread for the duration, rounded up to the system's
// timer; a platform whose main thread may not block (a browser) returns at
// once, and its frames are paced by the display instead.
void Sleep(std::chrono::microseconds duration);

// Whether Sleep blocks. Where it does not, the game loop does not pace its
// idle frames: the platform's display does.
bool CanSleep();

}  // namespace Tarn::PlatformTime
