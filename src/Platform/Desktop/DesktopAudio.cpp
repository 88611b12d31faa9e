// The desktop's sound output: SFML's audio module over OpenAL.

#include "AudioOutput.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace Tarn {

namespace {

// Copies the three fields into SFML's vector type.
sf::Vector3f ToSfml(const AudioVector& vector) { return {vector.x, vector.y, vector.z}; }

}  // namespace

// The SFML object lives only in this file, so users of AudioOutput.h see no SFML type.
struct SoundBuffer::State {
    sf::SoundBuffer buffer;
};

SoundBuffer::SoundBuffer() : state(std::make_unique<State>()) {}

SoundBuffer::~SoundBuffer() = default;

bool SoundBuffer::Load(const std::int16_t* samples, std::size_t count, unsigned channelCount, unsigned sampleRate)
{
    return state->buffer.loadFromSamples(samples, count, channelCount, sampleRate);
}

struct SoundVoice::State {
    sf::Sound sound;
};

SoundVoice::SoundVoice() : state(std::make_unique<State>()) {}

SoundVoice::~SoundVoice() = default;

// The sound keeps a pointer to the SFML buffer inside the SoundBuffer, not a copy of it.
void SoundVoice::SetBuffer(const SoundBuffer& buffer) { state->sound.setBuffer(buffer.state->buffer); }

// Compares that pointer with this buffer's inner one, so any other buffer, or none, gives false.
bool SoundVoice::Holds(const SoundBuffer& buffer) const { return state->sound.getBuffer() == &buffer.state->buffer; }

void SoundVoice::SetPosition(const AudioVector& position) { state->sound.setPosition(ToSfml(position)); }

void SoundVoice::SetRelativeToListener(bool relative) { state->sound.setRelativeToListener(relative); }

void SoundVoice::SetAttenuation(float attenuation) { state->sound.setAttenuation(attenuation); }

void SoundVoice::SetLoop(bool loop) { state->sound.setLoop(loop); }

bool SoundVoice::IsLooping() const { return state->sound.getLoop(); }

void SoundVoice::SetVolume(float volume) { state->sound.setVolume(volume); }

void SoundVoice::SetPitch(float pitch) { state->sound.setPitch(pitch); }

void SoundVoice::Play() { state->sound.play(); }

void SoundVoice::Stop() { state->sound.stop(); }

// Only SFML's Playing status counts, so Paused and Stopped both read as not playing.
bool SoundVoice::IsPlaying() const { return state->sound.getStatus() == sf::Sound::Playing; }

void SoundVoice::Pause()
{
    // The status check restricts Pause to a voice that is playing.
    if (IsPlaying()) state->sound.pause();
}

void SoundVoice::Resume()
{
    // Playing a paused sound plays it on from where it was held.
    if (IsPaused()) state->sound.play();
}

bool SoundVoice::IsPaused() const { return state->sound.getStatus() == sf::Sound::Paused; }

struct MusicStream::State {
    sf::Music music;
};

MusicStream::MusicStream() : state(std::make_unique<State>()) {}

MusicStream::~MusicStream() = default;

bool MusicStream::Open(const void* data, std::size_t size) { return state->music.openFromMemory(data, size); }

// Play starts a stopped track from its start, or continues a paused one.
void MusicStream::Play() { state->music.play(); }

void MusicStream::Pause() { state->music.pause(); }

void MusicStream::Stop() { state->music.stop(); }

void MusicStream::SetLoop(bool loop) { state->music.setLoop(loop); }

void MusicStream::SetVolume(float volume) { state->music.setVolume(volume); }

bool MusicStream::IsPlaying() const { return state->music.getStatus() == sf::Music::Playing; }

bool MusicStream::IsPaused() const { return state->music.getStatus() == sf::Music::Paused; }

// Both times are SFML's sf::Time, converted to float seconds.
float MusicStream::GetDuration() const { return state->music.getDuration().asSeconds(); }

float MusicStream::GetOffset() const { return state->music.getPlayingOffset().asSeconds(); }

namespace AudioListener {

// sf::Listener is process-wide, so these setters change what every voice and the music are heard
// through.
void SetPosition(const AudioVector& position) { sf::Listener::setPosition(ToSfml(position)); }

void SetDirection(const AudioVector& direction) { sf::Listener::setDirection(ToSfml(direction)); }

void SetUpVector(const AudioVector& up) { sf::Listener::setUpVector(ToSfml(up)); }

// SFML takes this volume on the same 0 to 100 scale as the per-voice volumes.
void SetGlobalVolume(float volume) { sf::Listener::setGlobalVolume(volume); }

}  // namespace AudioListener

}  // namespace Tarn
