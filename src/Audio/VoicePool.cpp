/*
 * Hands out sound voices by index. Play asks Acquire for a slot, resets every setting a previous
 * sound may have left on it, and stamps it with a rising play count. Acquire later uses that count
 * to find the voice that started longest ago. The other calls act on one index and skip any index
 * that names no voice.
 */
#include "VoicePool.h"

#include <algorithm>

namespace Tarn {

// A capacity of 0 or below is raised to 1, so the pool can always hold at least one voice.
VoicePool::VoicePool(int capacity) : capacity(static_cast<std::size_t>(std::max(capacity, 1)))
{
    voices.reserve(this->capacity);
}

int VoicePool::Acquire()
{
    // A voice that is neither playing nor paused has stopped or never started, so it is free.
    // Paused voices are passed over in this first search.
    for (int i = 0; i < GetCount(); ++i)
        if (!IsPlaying(i) && !voices[static_cast<std::size_t>(i)]->sound.IsPaused()) return i;
    if (voices.size() < capacity) {
        voices.push_back(std::make_unique<Voice>());
        return static_cast<int>(voices.size() - 1);
    }
    // In a full pool, the smallest startedAt among non-looping voices wins: with stamps 3 and 5,
    // the voice stamped 3 is stopped and reused. Looping voices are never taken, so -1 comes back
    // when every voice loops.
    int oldest = -1;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i]->sound.IsLooping()) continue;
        if (oldest < 0 || voices[i]->startedAt < voices[static_cast<std::size_t>(oldest)]->startedAt)
            oldest = static_cast<int>(i);
    }
    if (oldest >= 0) voices[static_cast<std::size_t>(oldest)]->sound.Stop();
    return oldest;
}

int VoicePool::Play(const SoundBuffer& buffer, bool loop, float volume, const std::optional<AudioVector>& position)
{
    const int index = Acquire();
    if (index < 0) return -1;
    Voice& voice = *voices[static_cast<std::size_t>(index)];
    SoundVoice& sound = voice.sound;
    // Attaching a buffer allocates inside the sound output: a voice that
    // plays the same sound again keeps it.
    if (!sound.Holds(buffer)) sound.SetBuffer(buffer);
    // Unpositioned voices go back to the origin, so that one which last
    // played a positioned sound does not keep panning.
    sound.SetPosition(position.value_or(AudioVector()));
    sound.SetLoop(loop);
    sound.SetVolume(volume);
    // Pitch is reset to 1, so a SetPitch made on the voice's previous sound does not carry over.
    sound.SetPitch(1);
    // An unpositioned voice stays on the listener, and attenuation 0 keeps its volume the same at
    // any distance.
    sound.SetRelativeToListener(!position);
    sound.SetAttenuation(position ? 1.0f : 0.0f);
    sound.Play();
    // The pre-increment makes the first stamp 1, so 0 marks a voice that has never started.
    voice.startedAt = ++playCount;
    return index;
}

void VoicePool::Stop(int index)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.Stop();
}

bool VoicePool::IsPlaying(int index) const
{
    return index >= 0 && index < GetCount() && voices[static_cast<std::size_t>(index)]->sound.IsPlaying();
}

void VoicePool::SetVolume(int index, float volume)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.SetVolume(volume);
}

void VoicePool::SetPitch(int index, float pitch)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.SetPitch(pitch);
}

void VoicePool::Pause(int index)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.Pause();
}

void VoicePool::Resume(int index)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.Resume();
}

void VoicePool::SetLooping(int index, bool loop)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.SetLoop(loop);
}

void VoicePool::StopAll(const SoundBuffer& buffer)
{
    // Every voice is checked, not only playing ones, since Play leaves a buffer attached to a
    // voice for reuse.
    for (const auto& voice : voices)
        if (voice->sound.Holds(buffer)) voice->sound.Stop();
}

}  // namespace Tarn
