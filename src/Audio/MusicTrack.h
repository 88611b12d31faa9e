#pragma once
// One streamed music track and the encoded bytes it streams from.
//
// The platform decodes music piece by piece from those bytes (on a thread of
// its own on the desktop) while it plays, and reads them again whenever it
// stops or rewinds the track. So the bytes of a track stay alive until
// another track has been opened in its place, and the music is destroyed
// before them.

#include "AudioOutput.h"
#include "File.h"

namespace Tarn {

class MusicTrack {
public:
    // Opens the file's bytes as the new track and plays it from its start.
    // False when they do not decode (the platform says why on
    // std::cerr) or declare an unplayable format (a line on std::cerr): the
    // music then stays stopped and the bytes are dropped.
    bool Play(File file, bool loop, float volume);
    void Stop();
    // Pause holds a playing track where it is; Resume plays a paused one on
    // from there. Neither does anything to a track in another state.
    void Pause();
    void Resume();
    void SetVolume(float volume);

    // Seconds; 0 before any track was opened.
    float GetDuration() const;
    float GetOffset() const;

private:
    File bytes;  // before music: destroyed after it
    MusicStream music;
    bool opened = false;
};

}  // namespace Tarn
