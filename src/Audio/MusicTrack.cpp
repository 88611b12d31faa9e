#include "MusicTrack.h"

#include "DecodedSound.h"

#include <SFML/Audio/InputSoundFile.hpp>

#include <iostream>
#include <utility>

namespace Tarn {

bool MusicTrack::Play(File file, bool loop, float volume)
{
    // Stopping rewinds the current track, which reads its bytes: they are
    // still alive here, and the music lets go of them only once the new
    // track has opened.
    music.stop();
    // The player reserves a second of samples at the declared rate, and the
    // audio library trusts some headers: the file is checked before it opens.
    sf::InputSoundFile header;
    if (const char* problem = OpenSoundHeader(header, file.data.data(), file.data.size())) {
        if (problem != notDecodable) std::cerr << "Cannot play the music " << file.name << ": " << problem << std::endl;
        return false;
    }
    if (!music.openFromMemory(file.data.data(), file.data.size())) return false;
    // Moving the file keeps its byte buffer where the music reads it.
    bytes = std::move(file);
    opened = true;
    music.setLoop(loop);
    music.setVolume(volume);
    music.play();
    return true;
}

void MusicTrack::Stop() { music.stop(); }

void MusicTrack::Pause()
{
    if (music.getStatus() == sf::Music::Playing) music.pause();
}

void MusicTrack::Resume()
{
    if (music.getStatus() == sf::Music::Paused) music.play();
}

void MusicTrack::SetVolume(float volume) { music.setVolume(volume); }

float MusicTrack::GetDuration() const { return music.getDuration().asSeconds(); }

float MusicTrack::GetOffset() const { return opened ? music.getPlayingOffset().asSeconds() : 0.0f; }

}  // namespace Tarn
