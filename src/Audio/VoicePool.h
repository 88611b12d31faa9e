#pragma once
// The voices that play sound effects: recycled, never more than the sound
// device has sources for.
//
// A play request takes the first voice that has stopped; when none has, a new
// voice as long as the pool is below its capacity; when the pool is full, the
// voice that started longest ago among those that do not loop is cut off and
// reused. When every voice loops, the request plays nothing. So a looping
// voice keeps playing until it is stopped, and any number of play requests in
// one frame neither fails nor grows the pool past its capacity.

#include "AudioOutput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tarn {

class VoicePool {
public:
    // capacity: the most voices that may exist at once (at least 1).
    explicit VoicePool(int capacity);

    // Starts the buffer on a voice and returns the voice's index (0 or more),
    // or -1 when every voice is busy looping. With a position the voice is
    // placed in the world and fades with its distance to the listener;
    // without one it sits on the listener and never fades.
    int Play(const SoundBuffer& buffer, bool loop, float volume, const std::optional<AudioVector>& position);

    // Indices that name no voice are ignored.
    void Stop(int index);
    bool IsPlaying(int index) const;
    // Change the voice as it plays, until it is started again (which resets
    // both). Indices that name no voice are ignored.
    void SetVolume(int index, float volume);
    void SetPitch(int index, float pitch);
    // A paused voice keeps its place and its sound: it is not taken for
    // another sound while a stopped one is free (when the pool is full, a
    // paused voice that does not loop may be, as a playing one may).
    void Pause(int index);
    void Resume(int index);
    // Until the voice is started again.
    void SetLooping(int index, bool loop);

    // Stops every voice that plays the buffer, before the buffer goes away.
    void StopAll(const SoundBuffer& buffer);

    int GetCount() const { return static_cast<int>(voices.size()); }

private:
    struct Voice {
        SoundVoice sound;
        std::uint64_t startedAt = 0;  // play count when it last started
    };

    int Acquire();

    // Owned one by one: a voice is a source of the sound device and must
    // never be moved by the array growing.
    std::vector<std::unique_ptr<Voice>> voices;
    std::size_t capacity;
    std::uint64_t playCount = 0;
};

}  // namespace Tarn
