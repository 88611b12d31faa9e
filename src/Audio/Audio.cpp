/*
 * Implements the audio module on an output that is created lazily. Loads decode files into buffers
 * kept in a handle table, with each path remembered per id for reloading. Playback goes through
 * the voice pool and the music track inside Output. Until a device opens, volumes and listener
 * settings are only stored, and OpenOutput hands them to the listener when it opens. Buffers are
 * made only while the output exists, so an id loaded without a device holds an empty entry; where
 * a buffer is replaced or freed, its voices stop first.
 */
#include "Audio.h"

#include "AudioDevice.h"
#include "DecodedSound.h"
#include "Filesystem.h"
#include "Warnings.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace Tarn {

namespace {

float ToVolume(double volume)
{
    // Negative or NaN gains are refused by the sound output with a message.
    if (!(volume > 0)) return 0;
    return static_cast<float>(std::min(volume, 10000.0));
}

float ToPitch(double pitch)
{
    // The sound output refuses 0 and below; a pitch near 0 would hold a voice for ever.
    if (std::isnan(pitch)) return 1;
    return static_cast<float>(std::clamp(pitch, 0.1, 10.0));
}

float ToCoordinate(double value)
{
    // Values of magnitude 1e30 or more also map to 0, which keeps the float conversion well inside
    // the float range.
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
        // emplace happens at most once: nothing here resets output afterwards, so later calls
        // return the same Output.
        output.emplace();
        AudioListener::SetPosition(listenerPosition);
        AudioListener::SetDirection(listenerDirection);
        AudioListener::SetUpVector({0, 1, 0});
        AudioListener::SetGlobalVolume(globalVolume);
    }
    return output ? &*output : nullptr;
}

bool Audio::Decode(const std::string& path, std::unique_ptr<SoundBuffer>& buffer)
{
    File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile("LoadSound", path);
        return false;
    }
    const DecodedSound sound(file.data.data(), file.data.size());
    file = File();  // decoded: the encoded bytes go before the buffer is made
    if (!sound.IsValid()) {
        if (sound.GetFailureReason() != notDecodable)
            std::cerr << "Cannot load the sound " << path << ": " << sound.GetFailureReason() << std::endl;
        return false;
    }
    // Cleared before the device check, so without a device the caller stores an empty entry and
    // the load still counts as successful.
    buffer.reset();
    if (OpenOutput() == nullptr) return true;
    buffer = std::make_unique<SoundBuffer>();
    return buffer->Load(sound.GetSamples().data(), sound.GetSamples().size(), sound.GetChannelCount(),
                        sound.GetSampleRate());
}

int Audio::LoadSound(const std::string& path)
{
    std::unique_ptr<SoundBuffer> buffer;
    if (!Decode(path, buffer)) return 0;
    const int id = soundBuffers.Add(std::move(buffer));
    soundFiles.emplace(id, path);
    return id;
}

bool Audio::ReloadFiles(const std::function<bool(const std::string&)>& changed)
{
    bool reloaded = false;
    for (const auto& [id, path] : soundFiles) {
        if (!changed(path)) continue;
        reloaded = true;
        std::unique_ptr<SoundBuffer> buffer;
        if (!Decode(path, buffer)) continue;
        // old keeps the previous buffer alive until the end of this iteration, so its voices stop
        // before it is freed. A sound loaded without a device has no old buffer.
        const std::unique_ptr<SoundBuffer> old = soundBuffers.Replace(id, std::move(buffer));
        if (output && old) output->voices.StopAll(*old);
    }
    return reloaded;
}

void Audio::Reset()
{
    StopMusic();
    // Every voice playing a stored buffer stops before the buffers are freed.
    if (output) soundBuffers.ForEach([this](const SoundBuffer& buffer) { output->voices.StopAll(buffer); });
    soundBuffers.Reset();
    soundFiles.clear();
    // Going through the setters rather than the fields hands the defaults to an open device as
    // well.
    SetSoundVolume(100);
    SetMusicVolume(100);
    SetGlobalVolume(100);
    SetListenerPosition(0, 0, 0);
    SetListenerTarget(0, 0, -1);
}

void Audio::DeleteSound(int id)
{
    const SoundBuffer* buffer = soundBuffers.Find(id);
    // Stopping first leaves no voice on a freed buffer.
    if (output && buffer != nullptr) output->voices.StopAll(*buffer);
    soundBuffers.Remove(id);
    soundFiles.erase(id);
}

int Audio::PlaySound(int id, bool loop) { return Play(id, loop, std::nullopt); }

int Audio::PlaySound3D(int id, double x, double y, double z, bool loop)
{
    return Play(id, loop, AudioVector{ToCoordinate(x), ToCoordinate(y), ToCoordinate(z)});
}

int Audio::Play(int id, bool loop, const std::optional<AudioVector>& position)
{
    const SoundBuffer* buffer = soundBuffers.Find(id);
    // A known id without a buffer was loaded while no device was open, and answers -1. An unknown
    // id answers 0.
    if (buffer == nullptr) return soundBuffers.Contains(id) ? -1 : 0;
    // A non-null buffer is made only after OpenOutput succeeded, so output exists here.
    return output->voices.Play(*buffer, loop, soundVolume, position);
}

void Audio::StopSound(int voice)
{
    if (output) output->voices.Stop(voice);
}

void Audio::PlayMusic(const std::string& path, bool loop)
{
    // The old track stops before the new file is opened, so a missing file leaves the music
    // stopped.
    if (output) output->music.Stop();
    File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile("PlayMusic", path);
        return;
    }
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
    listenerPosition = {ToCoordinate(x), ToCoordinate(y), ToCoordinate(z)};
    if (output) AudioListener::SetPosition(listenerPosition);
}

void Audio::SetListenerTarget(double x, double y, double z)
{
    const AudioVector direction{ToCoordinate(x), ToCoordinate(y), ToCoordinate(z)};
    // (0, 5, 0) is ignored; the default (0, 0, -1) passes.
    if (direction.x == 0 && direction.z == 0) return;
    listenerDirection = direction;
    if (output) AudioListener::SetDirection(listenerDirection);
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
    if (output) AudioListener::SetGlobalVolume(globalVolume);
}

void Audio::PauseMusic()
{
    if (output) output->music.Pause();
}

void Audio::ResumeMusic()
{
    if (output) output->music.Resume();
}

void Audio::SetVoiceVolume(int voice, double volume)
{
    if (output) output->voices.SetVolume(voice, ToVolume(volume));
}

void Audio::SetVoicePitch(int voice, double pitch)
{
    if (output) output->voices.SetPitch(voice, ToPitch(pitch));
}

bool Audio::IsVoicePlaying(int voice) const { return output && output->voices.IsPlaying(voice); }

void Audio::PauseVoice(int voice)
{
    if (output) output->voices.Pause(voice);
}

void Audio::ResumeVoice(int voice)
{
    if (output) output->voices.Resume(voice);
}

void Audio::SetVoiceLooping(int voice, bool loop)
{
    if (output) output->voices.SetLooping(voice, loop);
}

}  // namespace Tarn
