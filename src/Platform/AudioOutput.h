#pragma once
// The platform's sound output: sample buffers, the voices that play them,
// one streamed music track, and the listener, in the terms of a 3D audio
// library (OpenAL's). Used only once SoundDeviceAvailable (AudioDevice.h)
// said yes. Volumes are 0 ... 100 per cent and more, pitches speed factors;
// the Audio module checks both before they get here.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tarn {

struct AudioVector {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Decoded samples held by the output, for voices to play.
class SoundBuffer {
public:
    SoundBuffer();
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Copies count interleaved 16-bit samples of the given channel count and
    // rate. False when the output refuses them (it says why on std::cerr).
    bool Load(const std::int16_t* samples, std::size_t count, unsigned channelCount, unsigned sampleRate);

private:
    friend class SoundVoice;
    struct State;
    std::unique_ptr<State> state;
};

// One source of sound: plays a buffer, on the listener or placed in the world.
class SoundVoice {
public:
    SoundVoice();
    ~SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    // The voice plays the buffer from now on. A buffer that goes away first
    // stops the voices that hold it and leaves them without one.
    void SetBuffer(const SoundBuffer& buffer);
    // Whether the voice holds the buffer (set, and not gone since).
    bool Holds(const SoundBuffer& buffer) const;
    void SetPosition(const AudioVector& position);
    // Relative: the position is taken from the listener, not the world.
    void SetRelativeToListener(bool relative);
    // How fast the sound fades with its distance to the listener; 0: never.
    void SetAttenuation(float attenuation);
    void SetLoop(bool loop);
    bool IsLooping() const;
    void SetVolume(float volume);
    void SetPitch(float pitch);
    // From the start of the buffer.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Holds a playing voice where it is; Resume plays a paused one on from
    // there. Neither changes a voice in another state.
    void Pause();
    void Resume();
    bool IsPaused() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// One music track, decoded piece by piece while it plays (on a thread of the
// platform's where it has one).
class MusicStream {
public:
    MusicStream();
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Opens the encoded bytes as the track, stopped at its start; they must
    // stay alive and unmoved while the stream may read them, that is until
    // another track has opened or the stream is destroyed. False when they
    // do not decode (the platform says why on std::cerr); nothing plays then.
    bool Open(const void* data, std::size_t size);
    void Play();
    void Pause();
    // Stops and rewinds.
    void Stop();
    void SetLoop(bool loop);
    void SetVolume(float volume);
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds: the track's length, and where it plays.
    float GetDuration() const;
    float GetOffset() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The one listener the 3D sound is heard by.
namespace AudioListener {
void SetPosition(const AudioVector& position);
// Where the listener looks, and which way is up for it.
void SetDirection(const AudioVector& direction);
void SetUpVector(const AudioVector& up);
// Applied on top of every voice's and the music's volume.
void SetGlobalVolume(float volume);
}  // namespace AudioListener

}  // namespace Tarn
