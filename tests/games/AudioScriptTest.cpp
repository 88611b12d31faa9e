// Tarn.Audio through the real binary: on OpenAL Soft's null backend, and with
// no sound device at all.

#include "Support/ArchiveBuilder.h"
#include "Support/SoundFiles.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Plays a short and a long sound, waits until the mixer has played a third
// of a second past the short one's end, and plays again. The music is the
// mixer's clock: a busy machine can hold the mixer back far longer than the
// game's own time shows.
constexpr const char* voicesGame = R"(
    local A = Tarn.Audio
    local short, long
    local time, replayed, silent = 0, false, false
    local function say(...)
      local parts = {}
      for i, v in ipairs({...}) do parts[i] = tostring(v) end
      Tarn.Debug(table.concat(parts, " "))
    end
    function Init()
      say(A:GetMusicDuration(), A:GetMusicOffset())
      short = A:LoadSound("short.wav")
      say(A:LoadSound("missing.wav"), A:LoadSound("main.lua"))
      Tarn.IO:AddArchive("sounds.pak")
      long = A:LoadSound("sfx/long.wav")
      say(short, long)
      local first = A:PlaySound(short, false)
      say(first, A:PlaySound3D(long, 3, 0, 4, false), A:PlaySound(7, false))
      silent = first < 0
      A:StopSound(-1)
      A:StopSound(99)
      A:PlayMusic("missing.ogg", true)
      A:PlayMusic("clock.wav", false)
      A:SetListenerPosition(1, 2, 3)
      A:SetListenerTarget(0, 0, 1)
      A:SetSoundVolume(50)
      A:SetMusicVolume(50)
      A:SetGlobalVolume(80)
      say(pcall(A.PlaySound, A, short))
      say(pcall(A.PlaySound, A, "1", false))
      say(pcall(A.LoadSound, A, 1))
    end
    function Update(dt)
      time = time + dt
      -- Without a sound device nothing plays, and no clock runs.
      local played = silent and time or A:GetMusicOffset()
      if played > 0.3 and not replayed then
        replayed = true
        say(A:PlaySound(long, false), A:PlaySound(short, true))
        Tarn.Graphics:Close()
      end
      Tarn.Graphics:Sleep(0.005)
    end
    function Draw() end
)";

class AudioScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.Write("main.lua", voicesGame);
        game.Write("short.wav", ToneWav(0.05, 0.5));
        game.Write("clock.wav", ToneWav(30, 0.1));
        game.Write("sounds.pak", ArchiveBuilder().Add("sfx/long.wav", ToneWav(3, 0.5)).Build());
    }

    TempFolder game;
};

TEST_F(AudioScriptTest, SoundsVoicesAndArguments)
{
    const TarnResult r = RunTarn({"--exit-on-error", "main.lua"}, game.Path().string(), {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0 0\n"
                     "0 0\n"
                     "1 2\n"
                     "0 1 0\n"
                     "false No matching overload found, candidates:\n"
                     "Tarn.Audio:PlaySound(number, boolean)\n"
                     "false No matching overload found, candidates:\n"
                     "Tarn.Audio:PlaySound(number, boolean)\n"
                     "false No matching overload found, candidates:\n"
                     "Tarn.Audio:LoadSound(string)\n"
                     "0 2\n");
    // The audio library names what it could not decode.
    EXPECT_EQ(r.err, "Failed to open sound file from memory (format not supported)\n");
}

TEST_F(AudioScriptTest, WithoutASoundDeviceTheGameRunsSilently)
{
    const TarnResult r =
        RunTarn({"--exit-on-error", "main.lua"}, game.Path().string(), {{"ALSOFT_DRIVERS", "no-such-driver"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Ids as with a device; no voice plays.
    EXPECT_NE(r.out.find("1 2\n-1 -1 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n-1 -1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "No sound device: the game runs without sound\n"
                     "Failed to open sound file from memory (format not supported)\n");
}

}  // namespace
