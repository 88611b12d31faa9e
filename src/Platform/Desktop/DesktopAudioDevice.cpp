// The desktop's sound device, as OpenAL Soft (under SFML's audio module) opens it.

#include "AudioDevice.h"

#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace Tarn {

namespace {

// Redirects the process's standard error stream to /dev/null for its
// lifetime. The sound libraries below the audio library (ALSA, OpenAL) write
// several lines there when no device answers; one line of ours replaces them.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError()
    {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

bool OpenAndCloseDevice()
{
    QuietStandardError quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    alcCloseDevice(device);
    return true;
}

}  // namespace

bool SoundDeviceAvailable()
{
    // Without a device the audio library would write a failure for every
    // call it makes; the engine must not make any of them.
    static const bool available = [] {
        const bool found = OpenAndCloseDevice();
        if (!found) std::cerr << "No sound device: the game runs without sound" << std::endl;
        return found;
    }();
    return available;
}

int SoundSourceLimit()
{
    constexpr int fallback = 16;
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    if (device == nullptr) return fallback;
    ALCint mono = 0;
    ALCint stereo = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    return mono + stereo > 0 ? mono + stereo : fallback;
}

}  // namespace Tarn
