/*
 * Publishes the module's methods to Lua under the name Audio, as a table of script names paired
 * with member functions.
 */
#include "Audio.h"
#include "Binding.h"

namespace Tarn {

void Audio::Register(lua_State* L)
{
    using Binding::Bind;
    // static constexpr: the table is built once and shared. Each entry pairs the name scripts see
    // with the member it calls.
    static constexpr Binding::Function methods[] = {
        Bind<&Audio::LoadSound>("LoadSound"),
        Bind<&Audio::DeleteSound>("DeleteSound"),
        Bind<&Audio::PlaySound>("PlaySound"),
        Bind<&Audio::PlaySound3D>("PlaySound3D"),
        Bind<&Audio::StopSound>("StopSound"),
        Bind<&Audio::PlayMusic>("PlayMusic"),
        Bind<&Audio::StopMusic>("StopMusic"),
        Bind<&Audio::GetMusicDuration>("GetMusicDuration"),
        Bind<&Audio::GetMusicOffset>("GetMusicOffset"),
        Bind<&Audio::SetListenerPosition>("SetListenerPosition"),
        Bind<&Audio::SetListenerTarget>("SetListenerTarget"),
        Bind<&Audio::SetSoundVolume>("SetSoundVolume"),
        Bind<&Audio::SetMusicVolume>("SetMusicVolume"),
        Bind<&Audio::SetGlobalVolume>("SetGlobalVolume"),
        Bind<&Audio::PauseMusic>("PauseMusic"),
        Bind<&Audio::ResumeMusic>("ResumeMusic"),
        Bind<&Audio::SetVoiceVolume>("SetVoiceVolume"),
        Bind<&Audio::SetVoicePitch>("SetVoicePitch"),
        Bind<&Audio::IsVoicePlaying>("IsVoicePlaying"),
        // One voice's life.
        Bind<&Audio::PauseVoice>("PauseVoice"),
        Bind<&Audio::ResumeVoice>("ResumeVoice"),
        Bind<&Audio::SetVoiceLooping>("SetVoiceLooping"),
    };
    // *this goes along with the table, so the bound members act on this module instance.
    Binding::PublishModule(L, "Audio", *this, methods);
}

}  // namespace Tarn
