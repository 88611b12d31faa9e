// The desktop's clock and sleep: the system's steady clock, and a sleeping thread.

#include "PlatformTime.h"

#include <thread>

namespace Tarn::PlatformTime {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Sleep(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

bool CanSleep() { return true; }

}  // namespace Tarn::PlatformTime
