#pragma once
// The script module Tarn.Audio: sound effects decoded into memory and played
// on recycled voices (see VoicePool), positioned sounds, the listener, three
// volume levels and one streamed music track.
//
// The sound device is opened on the first load. Without one, every call
// still checks its arguments and loads still hand out the same ids, but
// nothing plays: play requests answer -1, the music stays silent.
//
// Volumes are on a 0 to 100 scale (100: full); below 0 counts as 0, and
// above 10000 as 10000. Pitches are speed factors (1: as recorded), from 0.1
// to 10; not a number counts as 1. Coordinates that are not finite count as 0.

#include "AudioOutput.h"
#include "HandleTable.h"
#include "IScriptModule.h"
#include "MusicTrack.h"
#include "VoicePool.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tarn {

class Audio : public IScriptModule {
public:
    Audio();
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void Register(lua_State* L) override;

    // A new id (1, 2, ... in order of successful loads, never reused), or 0
    // when the file is missing, is refused before decoding (see DecodedSound:
    // its format, or a length past the sample budget; one line on std::cerr
    // says why), or does not decode (the platform says why). Throws
    // TarnException when the file exists but cannot be read.
    int LoadSound(const std::string& path);
    // Stops the voices playing the sound, then frees it. Unknown ids are ignored.
    void DeleteSound(int id);
    // The voice index, 0 when the id names no sound, -1 when no voice could
    // take it (every voice loops, or there is no sound device).
    int PlaySound(int id, bool loop);
    int PlaySound3D(int id, double x, double y, double z, bool loop);
    // Indices that name no voice are ignored.
    void StopSound(int voice);

    // Stops the music, then plays the file from its start. A missing or
    // undecodable file, or one declaring a rate or channel count no device
    // plays (SoundFormatLimits), leaves the music stopped. Throws TarnException when
    // the file exists but cannot be read.
    void PlayMusic(const std::string& path, bool loop);
    void StopMusic();
    // Seconds; both 0 before a track was opened.
    float GetMusicDuration() const;
    float GetMusicOffset() const;

    void SetListenerPosition(double x, double y, double z);
    // A direction, not a point. One with no horizontal part (zero, or
    // straight up or down) leaves left and right undefined and is ignored.
    void SetListenerTarget(double x, double y, double z);

    // For voices started from now on.
    void SetSoundVolume(double volume);
    // At once, and for later tracks.
    void SetMusicVolume(double volume);
    // Applied to everything, on top of the sound and music volumes.
    void SetGlobalVolume(double volume);

    // Holds the music where it is, and plays it on from there; a track that
    // is not playing (or not paused) is left alone.
    void PauseMusic();
    void ResumeMusic();
    // Change one playing voice, until it is started again; indices that name
    // no voice are ignored.
    void SetVoiceVolume(int voice, double volume);
    // 2: an octave higher and twice as fast; 0.5: an octave lower, half as fast.
    void SetVoicePitch(int voice, double pitch);
    // False for indices that name no voice, and without a sound device.
    bool IsVoicePlaying(int voice) const;

    // One voice held where it is (a paused voice is not playing), and played
    // on from there; a voice that is not playing, or not paused, is left
    // alone, as are indices that name no voice.
    void PauseVoice(int voice);
    void ResumeVoice(int voice);
    // Whether the voice starts again from the beginning when it ends, until
    // it is started again.
    void SetVoiceLooping(int voice, bool loop);
    // Developer mode: back to the state of a new module (a restarted game):
    // everything stops, every sound is freed and ids count from 1 again.
    void Reset() override;
    // Loads again every sound whose file the predicate names, under the
    // same id (its voices stop); one that no longer decodes stays as it was.
    // True when a sound was loaded from such a file.
    bool ReloadFiles(const std::function<bool(const std::string&)>& changed) override;

private:
    // What plays, once the device is open.
    struct Output {
        Output();
        MusicTrack music;
        VoicePool voices;
    };

    // The output, opened on first use; null when there is no sound device.
    Output* OpenOutput();
    // The sound in the file, decoded into buffer (left null without a sound
    // device); false when the file is missing or does not decode.
    bool Decode(const std::string& path, std::unique_ptr<SoundBuffer>& buffer);
    int Play(int id, bool loop, const std::optional<AudioVector>& position);

    // Empty entries stand for sounds loaded while there is no sound device.
    HandleTable<SoundBuffer> soundBuffers;
    // The file each sound was loaded from, for ReloadFiles.
    std::map<int, std::string> soundFiles;
    // After the buffers: its voices stop before the buffers go.
    std::optional<Output> output;
    float soundVolume = 100;
    float musicVolume = 100;
    // The listener lives in the sound output only while the device is open:
    // it is kept here and handed over when the device opens.
    AudioVector listenerPosition{0, 0, 0};
    AudioVector listenerDirection{0, 0, -1};
    float globalVolume = 100;
};

}  // namespace Tarn
