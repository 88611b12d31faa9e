// Tarn.Audio through the real binary: on OpenAL Soft's null backend, and with
// no sound device at all.

#include "Support/ArchiveBuilder.h"
#include "Support/SoundFiles.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Plays a short and a long sound, waits until the short one has finished (on
// the mixer's clock, which a loaded machine slows down), and plays again.
constexpr const char* voicesGame = R"(
    local A = Tarn.Audio
    local short, long
    local replayed = false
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
      say(A:PlaySound(short, false), A:PlaySound3D(long, 3, 0, 4, false), A:PlaySound(7, false))
      A:StopSound(-1)
      A:StopSound(99)
      A:PlayMusic("missing.ogg", true)
      A:SetListenerPosition(1, 2, 3)
      A:SetListenerTarget(0, 0, 1)
      A:SetSoundVolume(50)
      A:SetMusicVolume(50)
      A:SetGlobalVolume(80)
      say(pcall(A.PlaySound, A, short))
      say(pcall(A.PlaySound, A, "1", false))
      say(pcall(A.LoadSound, A, 1))
    end
    function Update()
      if not replayed and not A:IsVoicePlaying(0) then
        replayed = true
        say(A:PlaySound(long, false), A:PlaySound(short, true))
        Tarn.Graphics:Close()
      end
      Tarn.Graphics:Sleep(0.005)
    end
    function Draw() end
)";

// Each test gets a fresh folder. short.wav lies loose in it, while the long tone is reachable only
// as sfx/long.wav once the script adds sounds.pak.
class AudioScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.Write("main.lua", voicesGame);
        game.Write("short.wav", ToneWav(0.05, 0.5));
        game.Write("sounds.pak", ArchiveBuilder().Add("sfx/long.wav", ToneWav(3, 0.5)).Build());
    }

    TempFolder game;
};

// Tracing Init: 0 0 is the music duration and offset before any music. Both failed loads give 0:
// the missing file and main.lua, which fails to decode. The loads give short 1 and long 2. Voices
// 0 and 1 come from the two plays, and PlaySound(7) gives 0. The three pcalls each miss the
// overload. Once voice 0 stops, the long sound takes voice 0 again, and the looping short one
// takes voice 2, since voice 1 still holds the long 3D play.
TEST_F(AudioScriptTest, SoundsVoicesAndArguments)
{
    // ALSOFT_DRIVERS=null makes OpenAL Soft mix into its null backend, so voices play and end on
    // its clock without audio hardware.
    const TarnResult r = RunTarn({"--exit-on-error", "main.lua"}, game.Path().string(), {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The expected output has no line for the missing file or the missing music, and the stderr
    // comparison is exact, so both fail without a message.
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

// An unknown driver leaves no device. Loads still return 1 and 2, both plays of a loaded sound
// return -1, PlaySound(7) still returns 0, and the replay in Update prints -1 -1 once
// IsVoicePlaying(0) is false.
TEST_F(AudioScriptTest, WithoutASoundDeviceTheGameRunsSilently)
{
    const TarnResult r =
        RunTarn({"--exit-on-error", "main.lua"}, game.Path().string(), {{"ALSOFT_DRIVERS", "no-such-driver"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Ids as with a device; no voice plays.
    EXPECT_NE(r.out.find("1 2\n-1 -1 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n-1 -1\n"), std::string::npos) << r.out;
    // The device warning comes first, before any script line runs.
    EXPECT_EQ(r.err, "No sound device: the game runs without sound\n"
                     "Failed to open sound file from memory (format not supported)\n");
}

// The controls of playing voices and of the music, with a sound device and
// without one.
TEST_F(AudioScriptTest, VoiceAndMusicControls)
{
    // SetVoiceVolume and SetVoicePitch with voices -3 and 99 are ignored without output.
    // PauseMusic and ResumeMusic with no music print nothing. The script and its expected output
    // stay the same for both drivers; only the voice id and its playing state differ.
    game.Write("controls.lua", R"(
        local A = Tarn.Audio
        local function refused(ok, message) Tarn.Debug(tostring(ok) .. " " .. message) end
        function Init()
          Tarn.IO:AddArchive("sounds.pak")
          local voice = A:PlaySound(A:LoadSound("sfx/long.wav"), false)
          A:SetVoiceVolume(voice, 50)
          A:SetVoicePitch(voice, 0.5)
          A:SetVoiceVolume(-3, 1)
          A:SetVoicePitch(99, 0)
          Tarn.Debug(voice .. " " .. tostring(A:IsVoicePlaying(voice)) .. " " .. tostring(A:IsVoicePlaying(99)))
          A:PauseMusic()
          A:ResumeMusic()
          refused(pcall(A.SetVoicePitch, A, voice))
          refused(pcall(A.IsVoicePlaying, A, "0"))
          A:StopSound(voice)
          Tarn.Debug(tostring(A:IsVoicePlaying(voice)))
        end
        function Update() end
        function Draw() end
        )");
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "controls.lua"}, game.Path().string(),
                                 {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string errors = "false No matching overload found, candidates:\n"
                               "Tarn.Audio:SetVoicePitch(number, number)\n"
                               "false No matching overload found, candidates:\n"
                               "Tarn.Audio:IsVoicePlaying(number)\n";
    // Here 0 is the voice id, true means it plays, and false is for voice 99. The final false
    // follows StopSound.
    EXPECT_EQ(r.out, "0 true false\n" + errors + "false\n");
    EXPECT_EQ(r.err, "");

    const TarnResult silent = RunTarn({"--frames", "1", "--exit-on-error", "controls.lua"}, game.Path().string(),
                                      {{"ALSOFT_DRIVERS", "no-such-driver"}});
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    // Without a device, the play returns -1, and IsVoicePlaying(-1) is false. The silent run's
    // stderr is not compared, since it carries the device warning.
    EXPECT_EQ(silent.out, "-1 false false\n" + errors + "false\n");
}

TEST_F(AudioScriptTest, PausingAndLoopingOneVoice)
{
    // A paused voice is not playing, keeps its place (a new sound takes
    // another voice) and plays on when resumed; pausing a stopped or deleted
    // voice changes nothing; odd indices and wrong types are handled as by
    // the other voice calls.
    game.Write("voices.lua", R"(
        local A = Tarn.Audio
        local function show(...) local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end Tarn.Debug(table.concat(t, " ")) end
        function Init()
          Tarn.IO:AddArchive("sounds.pak")
          local long = A:LoadSound("sfx/long.wav")
          local voice = A:PlaySound(long, false)
          A:PauseVoice(voice)
          A:PauseVoice(voice)
          local other = A:PlaySound(long, false)
          show(A:IsVoicePlaying(voice), other ~= voice)
          A:ResumeVoice(voice)
          A:ResumeVoice(voice)
          show(A:IsVoicePlaying(voice))
          A:SetVoiceLooping(voice, true)
          A:StopSound(other)
          A:ResumeVoice(other)
          show(A:IsVoicePlaying(other))
          for _, bad in ipairs({-1, 99, 0 / 0, math.huge, -math.huge, 2 ^ 53}) do
            A:PauseVoice(bad) A:ResumeVoice(bad) A:SetVoiceLooping(bad, true)
          end
          show(pcall(A.PauseVoice, A, "0"))
          show(pcall(A.SetVoiceLooping, A, voice, 1))
          A:DeleteSound(long)
          A:ResumeVoice(voice)
          A:PauseVoice(voice)
          show(A:IsVoicePlaying(voice))
        end
        function Update() end
        function Draw() end
        )");
    // These two refusals show in both runs, because argument types are checked before any device
    // is involved.
    const std::string errors = "false No matching overload found, candidates:\n"
                               "Tarn.Audio:PauseVoice(number)\n"
                               "false No matching overload found, candidates:\n"
                               "Tarn.Audio:SetVoiceLooping(number, boolean)\n";
    const TarnResult r =
        RunTarn({"--frames", "1", "--exit-on-error", "voices.lua"}, game.Path().string(), {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Trace with the null driver: the paused voice is not playing, and the second play took a
    // different voice (false true). Resume makes it play again (true). A stopped voice stays
    // stopped after ResumeVoice (false). After DeleteSound, resuming and pausing leave the voice
    // not playing (false).
    EXPECT_EQ(r.out, "false true\ntrue\nfalse\n" + errors + "false\n");
    // The NaN, infinite and 2^53 indices must pass without any warning line.
    EXPECT_EQ(r.err, "");
    const TarnResult silent = RunTarn({"--frames", "1", "--exit-on-error", "voices.lua"}, game.Path().string(),
                                      {{"ALSOFT_DRIVERS", "no-such-driver"}});
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    // With no device, both plays return -1, so other ~= voice is false, and every playing check
    // prints false.
    EXPECT_EQ(silent.out, "false false\nfalse\nfalse\n" + errors + "false\n");
}

}  // namespace
