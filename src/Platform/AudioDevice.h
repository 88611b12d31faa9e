#pragma once
// The platform's sound output device, as far as the engine needs to know
// about it before and after the output (AudioOutput.h) opens it.

namespace Tarn {

// Whether a sound device can be opened. Asked once per process: when there is
// none, "No sound device: the game runs without sound" is written to
// std::cerr once and the answer stays false for the rest of the run. The
// sound libraries' own complaints during this test are kept off std::cerr.
bool SoundDeviceAvailable();

// How many sources (independently playing sounds) the open device can give;
// a small safe number when it does not say.
int SoundSourceLimit();

}  // namespace Tarn
