#include "VoicePool.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include <algorithm>

namespace Tarn {

VoicePool::VoicePool(int capacity) : capacity(static_cast<std::size_t>(std::max(capacity, 1)))
{
    voices.reserve(this->capacity);
}

int VoicePool::Acquire()
{
    // Voices are never paused: one that does not play has stopped.
    for (int i = 0; i < GetCount(); ++i)
        if (!IsPlaying(i)) return i;
    if (voices.size() < capacity) {
        voices.push_back(std::make_unique<Voice>());
        return static_cast<int>(voices.size() - 1);
    }
    int oldest = -1;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i]->sound.getLoop()) continue;
        if (oldest < 0 || voices[i]->startedAt < voices[static_cast<std::size_t>(oldest)]->startedAt)
            oldest = static_cast<int>(i);
    }
    if (oldest >= 0) voices[static_cast<std::size_t>(oldest)]->sound.stop();
    return oldest;
}

int VoicePool::Play(const sf::SoundBuffer& buffer, bool loop, float volume, const std::optional<sf::Vector3f>& position)
{
    const int index = Acquire();
    if (index < 0) return -1;
    Voice& voice = *voices[static_cast<std::size_t>(index)];
    sf::Sound& sound = voice.sound;
    // Attaching a buffer allocates inside the audio library: a voice that
    // plays the same sound again keeps it.
    if (sound.getBuffer() != &buffer) sound.setBuffer(buffer);
    // Unpositioned voices go back to the origin, so that one which last
    // played a positioned sound does not keep panning.
    sound.setPosition(position.value_or(sf::Vector3f(0, 0, 0)));
    sound.setLoop(loop);
    sound.setVolume(volume);
    sound.setPitch(1);
    sound.setRelativeToListener(!position);
    sound.setAttenuation(position ? 1.0f : 0.0f);
    sound.play();
    voice.startedAt = ++playCount;
    return index;
}

void VoicePool::Stop(int index)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.stop();
}

bool VoicePool::IsPlaying(int index) const
{
    return index >= 0 && index < GetCount() &&
           voices[static_cast<std::size_t>(index)]->sound.getStatus() == sf::Sound::Playing;
}

void VoicePool::SetVolume(int index, float volume)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.setVolume(volume);
}

void VoicePool::SetPitch(int index, float pitch)
{
    if (index >= 0 && index < GetCount()) voices[static_cast<std::size_t>(index)]->sound.setPitch(pitch);
}

void VoicePool::StopAll(const sf::SoundBuffer& buffer)
{
    for (const auto& voice : voices)
        if (voice->sound.getBuffer() == &buffer) voice->sound.stop();
}

}  // namespace Tarn
