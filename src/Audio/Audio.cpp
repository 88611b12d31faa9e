#include "Audio.h"

#include "AudioDevice.h"
#include "DecodedSound.h"
#include "Filesystem.h"

#include <SFML/Audio/Listener.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace Tarn {

namespace {

float ToVolume(double volume)
{
    // Negative or NaN gains are refused by the audio library with a message.
    if (!(volume > 0)) return 0;
    return static_cast<float>(std::min(volume, 10000.0));
}

float ToCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) < 1e30 ? static_cast<float>(value) : 0.0f;
}

}  // namespace

// The music is made first: it opens the device whose sources the voices
// share, one of them being the music's own.
Audio::Output::Output() : voices(SoundSourceLimit() - 1) {}

Audio::Audio() = default;

Audio::~Audio() = default;

Audio::Output* Audio::OpenOutput()
{
    if (!output && SoundDeviceAvailable()) {
        output.emplace();
        sf::Listener::setPosition(listenerPosition);
        sf::Listener::setDirection(listenerDirection);
        sf::Listener::setUpVector(0, 1, 0);
        sf::Listener::setGlobalVolume(globalVolume);
    }
    return output ? &*output : nullptr;
}

int Audio::LoadSound(const std::string& path)
{
    File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) return 0;
    const DecodedSound sound(file.data.data(), file.data.size());
    file = File();  // decoded: the encoded bytes go before the buffer is made
    if (!sound.IsValid()) {
        if (sound.GetFailureReason() != notDecodable)
            std::cerr << "Cannot load the sound " << path << ": " << sound.GetFailureReason() << std::endl;
        return 0;
    }
    std::unique_ptr<sf::SoundBuffer> buffer;
    if (OpenOutput() != nullptr) {
        buffer = std::make_unique<sf::SoundBuffer>();
        if (!buffer->loadFromSamples(sound.GetSamples().data(), sound.GetSamples().size(), sound.GetChannelCount(),
                                     sound.GetSampleRate()))
            return 0;
    }
    soundBuffers.emplace(++lastSoundId, std::move(buffer));
    return lastSoundId;
}

void Audio::DeleteSound(int id)
{
    const auto found = soundBuffers.find(id);
    if (found == soundBuffers.end()) return;
    if (output && found->second) output->voices.StopAll(*found->second);
    soundBuffers.erase(found);
}

int Audio::PlaySound(int id, bool loop) { return Play(id, loop, std::nullopt); }

int Audio::PlaySound3D(int id, double x, double y, double z, bool loop)
{
    return Play(id, loop, sf::Vector3f(ToCoordinate(x), ToCoordinate(y), ToCoordinate(z)));
}

int Audio::Play(int id, bool loop, const std::optional<sf::Vector3f>& position)
{
    const auto found = soundBuffers.find(id);
    if (found == soundBuffers.end()) return 0;
    if (!found->second) return -1;
    return output->voices.Play(*found->second, loop, soundVolume, position);
}

void Audio::StopSound(int voice)
{
    if (output) output->voices.Stop(voice);
}

void Audio::PlayMusic(const std::string& path, bool loop)
{
    if (output) output->music.Stop();
    File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) return;
    if (Output* open = OpenOutput()) open->music.Play(std::move(file), loop, musicVolume);
}

void Audio::StopMusic()
{
    if (output) output->music.Stop();
}

float Audio::GetMusicDuration() const { return output ? output->music.GetDuration() : 0.0f; }

float Audio::GetMusicOffset() const { return output ? output->music.GetOffset() : 0.0f; }

void Audio::SetListenerPosition(double x, double y, double z)
{
    listenerPosition = sf::Vector3f(ToCoordinate(x), ToCoordinate(y), ToCoordinate(z));
    if (output) sf::Listener::setPosition(listenerPosition);
}

void Audio::SetListenerTarget(double x, double y, double z)
{
    const sf::Vector3f direction(ToCoordinate(x), ToCoordinate(y), ToCoordinate(z));
    if (direction.x == 0 && direction.z == 0) return;
    listenerDirection = direction;
    if (output) sf::Listener::setDirection(listenerDirection);
}

void Audio::SetSoundVolume(double volume) { soundVolume = ToVolume(volume); }

void Audio::SetMusicVolume(double volume)
{
    musicVolume = ToVolume(volume);
    if (output) output->music.SetVolume(musicVolume);
}

void Audio::SetGlobalVolume(double volume)
{
    globalVolume = ToVolume(volume);
    if (output) sf::Listener::setGlobalVolume(globalVolume);
}

}  // namespace Tarn
