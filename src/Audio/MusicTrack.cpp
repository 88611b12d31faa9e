#include "MusicTrack.h"

#include "DecodedSound.h"
#include "SoundDecoder.h"

#include <iostream>
#include <utility>

namespace Tarn {

bool MusicTrack::Play(File file, bool loop, float volume)
{
    // Stopping rewinds the current track, which reads its bytes: they are
    // still alive here, and the music lets go of them only once the new
    // track has opened.
    music.Stop();
    // The player reserves a second of samples at the declared rate, and the
    // decoders trust some headers: the file is checked before it opens.
    SoundDecoder header;
    if (const char* problem = OpenSoundHeader(header, file.data.data(), file.data.size())) {
        if (problem != notDecodable) std::cerr << "Cannot play the music " << file.name << ": " << problem << std::endl;
        return false;
    }
    if (!music.Open(file.data.data(), file.data.size())) return false;
    // Moving the file keeps its byte buffer where the music reads it.
    bytes = std::move(file);
    opened = true;
    music.SetLoop(loop);
    music.SetVolume(volume);
    music.Play();
    return true;
}

void MusicTrack::Stop() { music.Stop(); }

void MusicTrack::Pause()
{
    if (music.IsPlaying()) music.Pause();
}

void MusicTrack::Resume()
{
    if (music.IsPaused()) music.Play();
}

void MusicTrack::SetVolume(float volume) { music.SetVolume(volume); }

float MusicTrack::GetDuration() const { return music.GetDuration(); }

float MusicTrack::GetOffset() const { return opened ? music.GetOffset() : 0.0f; }

}  // namespace Tarn
