#include "FramePacer.h"

#include "PlatformTime.h"

#include <algorithm>
#include <chrono>

namespace Tarn {

namespace {

void SleepSeconds(double seconds)
{
    PlatformTime::Sleep(std::chrono::microseconds(static_cast<long long>(seconds * 1e6)));
}

}  // namespace

FramePacer::FramePacer(const RunOptions& options) : lastEnd(PlatformTime::Now())
{
    if (!PlatformTime::CanSleep())
        pacing = Pacing::none;
    else if (!options.recordFile.empty() && options.fixedDt > 0)
        pacing = Pacing::realTime;
    else if (options.frameLimit > 0 || options.unpaced)
        pacing = Pacing::none;
    else
        pacing = Pacing::idle;
    frameSeconds = options.fixedDt;
}

void FramePacer::FrameEnded()
{
    const double now = PlatformTime::Now();
    if (pacing == Pacing::idle && now - lastEnd < idleFrame) {
        SleepSeconds(idleFrame);
    } else if (pacing == Pacing::realTime) {
        // The frame's length from the previous frame's end; a frame that ran
        // over is not made up for by shorter ones after it.
        const double due = lastEnd + frameSeconds;
        if (due > now) SleepSeconds(std::min(due - now, frameSeconds));
    }
    lastEnd = PlatformTime::Now();
}

}  // namespace Tarn
