// Recording and replaying input through the real binary: a session played
// with real X input (xdotool, on an X server of the test's own), the
// window's resizing included, is replayed with no input at all and gives the
// same picture, byte for byte; replay files that cannot be used end the
// program with a clear message.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Marks where the pointer was whenever the left button or a key went down,
// at a spot that also depends on the frame, so a replay that delivers an
// event one frame early or late draws a different picture. Escape ends it.
constexpr const char* markerGame = R"(
local I, K, G = Tarn.Input, Tarn.Keys, Tarn.Graphics
local marks, t, keys, width = {}, 0, 0, 800
function Init() Tarn.Debug("ready") end
function Update(dt)
  t = t + dt
  if G:GetWidth() ~= width then width = G:GetWidth() Tarn.Debug("width " .. width) end
  local x, y = I:GetMouseX(), I:GetMouseY()
  if I:IsPressed(K.MouseLeft) then
    marks[#marks + 1] = { x, y, math.floor(t * 1000) % 200 }
    Tarn.Debug("click " .. #marks)
  end
  for _, k in ipairs({ K.A, K.B, K.Space }) do
    if I:IsPressed(k) then keys = keys + 1 Tarn.Debug("key " .. keys) end
  end
  if I:IsDown(K.Escape) then G:Close() end
  G:Sleep(0.002)
end
function Draw()
  for i, m in ipairs(marks) do
    G:SetColor(55 + m[3], 255, i * 40 % 256, 255)
    G:DrawRectangle(m[1], m[2], 12, 12, true)
  end
  G:DrawRectangle(10, 580, keys * 20, 10, true)
  G:DrawRectangle(math.floor(t * 100) % 800, 300, 4, 4, true)
end
)";

TEST(ReplayTest, RecordedSessionReplaysToTheSamePicture)
{
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    TempFolder game;
    game.Write("main.lua", markerGame);

    LiveProcess played(
        TARN_BINARY,
        {"--record", "session.txt", "--fixed-dt", "0.02", "--screenshot", "played.png", "--frames", "100000"},
        game.Path().string(), {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(played.WaitForOutput([](const std::string& out) { return out.rfind("ready\n", 0) == 0; },
                                     std::chrono::seconds(20)))
        << played.Err();
    const std::string window = display.FindWindow("^Tarn$");
    ASSERT_FALSE(window.empty()) << "no window named Tarn";
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window})) << "the window could not take the focus";
    // Each step waits until the game has seen it, so the clicks land in
    // different frames, wherever the busy machine puts them.
    const struct {
        std::vector<std::string> command;
        std::string seen;
    } steps[] = {
        {{"mousemove", "--window", window, "100", "120"}, ""},
        {{"mousedown", "1"}, "click 1"},
        {{"mouseup", "1"}, ""},
        {{"keydown", "a"}, "key 1"},
        {{"keyup", "a"}, ""},
        {{"mousemove", "--window", window, "400", "250"}, ""},
        {{"mousedown", "1"}, "click 2"},
        {{"mouseup", "1"}, ""},
        {{"keydown", "space"}, "key 2"},
        {{"keyup", "space"}, ""},
        {{"mousemove", "--window", window, "650", "500"}, ""},
        {{"mousedown", "1"}, "click 3"},
        {{"mouseup", "1"}, ""},
        // The window's own resizing reaches the game and the recording as an event.
        {{"windowsize", "--sync", window, "640", "480"}, "width 640"},
        // Frames after the resize, so that the replay's own resize of the
        // window has reached the drawable before the picture is taken.
        {{"mousemove", "--window", window, "300", "200"}, ""},
        {{"mousedown", "1"}, "click 4"},
        {{"mouseup", "1"}, ""},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(display.XDoTool(step.command)) << step.command.front();
        if (step.seen.empty()) continue;
        ASSERT_TRUE(played.WaitForOutput(
            [&](const std::string& out) { return out.find(step.seen + "\n") != std::string::npos; },
            std::chrono::seconds(20)))
            << step.seen << "\n"
            << played.Out();
    }
    ASSERT_TRUE(display.XDoTool({"keydown", "Escape"}));
    ASSERT_EQ(played.Wait(std::chrono::seconds(20)), 0) << played.Err();
    EXPECT_EQ(played.Err(), "");

    const std::string session = ReadWholeFile((game.Path() / "session.txt").string());
    EXPECT_EQ(session.rfind("tarn-input 1\n", 0), 0u) << session;
    for (const char* kind : {" mouse-pressed left ", " key-pressed 97 ", " key-released 277 ", " text 97",
                             " mouse-moved ", " resized 640 480\n"})
        EXPECT_NE(session.find(kind), std::string::npos) << kind << " not recorded:\n" << session;

    // No X input reaches this run: its events come from the file only.
    const TarnResult replayed = RunTarn(
        {"--replay", "session.txt", "--fixed-dt", "0.02", "--screenshot", "replayed.png"}, game.Path().string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(replayed.out, played.Out());
    const Screenshot before = ReadPng((game.Path() / "played.png").string());
    const Screenshot after = ReadPng((game.Path() / "replayed.png").string());
    ASSERT_FALSE(before.rgba.empty());
    EXPECT_TRUE(before.rgba == after.rgba) << CompareScreenshots(after, before, 0, 0);
}

TEST(ReplayTest, RecordingWithAFixedFrameTimeRunsInRealTime)
{
    // Each recorded frame lasts its fixed frame time at least, so the game the
    // player sees runs at its speed; the game's clock over the frames is at
    // least their sum. The replay (not held: a test) ends the same way.
    TempFolder game;
    game.Write("main.lua", R"(
local start, t, frames = 0, 0, 0
function Init() start = Tarn.GetTime() end
function Update(dt)
  t, frames = t + dt, frames + 1
  if frames == 25 then
    Tarn.Debug(string.format("game %.2f real %s", t, tostring(Tarn.GetTime() - start >= 0.95 * t)))
    Tarn.Graphics:Close()
  end
end
function Draw() end
)");
    const TarnResult recorded =
        RunTarn({"--record", "session.txt", "--fixed-dt", "0.04", "--exit-on-error"}, game.Path().string());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_EQ(recorded.out, "game 1.00 real true\n");
    const TarnResult replayed =
        RunTarn({"--replay", "session.txt", "--fixed-dt", "0.04", "--exit-on-error"}, game.Path().string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out.rfind("game 1.00 real ", 0), 0u) << replayed.out;
    EXPECT_EQ(replayed.err, "");
}

TEST(ReplayTest, UnusableFilesEndWithAClearMessage)
{
    TempFolder game;
    game.Write("main.lua", "function Init() end function Update() end function Draw() end");
    game.Write("garbage.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    game.Write("bad-event.txt", "tarn-input 1\n2 mouse-moved 10\n");
    game.Write("backwards.txt", "tarn-input 1\n5 mouse-left\n2 mouse-left\n");
    game.Write("folder/placeholder", "");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.txt", "tarn: cannot replay missing.txt: No such file or directory\n"},
        {"garbage.txt", "tarn: cannot replay garbage.txt: line 1: the file does not start with 'tarn-input 1'\n"},
        {"bad-event.txt", "tarn: cannot replay bad-event.txt: line 2: missing y\n"},
        {"backwards.txt", "tarn: cannot replay backwards.txt: line 3: frame 2 comes after frame 5\n"},
        {"folder", "tarn: cannot replay folder: it is a folder\n"},
    };
    for (const auto& c : cases) {
        const TarnResult r = RunTarn({"--replay", c.file, "--frames", "2"}, game.Path().string());
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(r.err, c.message) << c.file;
    }
    const TarnResult unwritable = RunTarn({"--record", "no/such/folder/r.txt", "--frames", "2"}, game.Path().string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "tarn: cannot record into no/such/folder/r.txt: No such file or directory\n");
}

// Nothing but a regular file is read or written: a named pipe would block
// for ever, a device never ends. Each is refused at once, before a window
// opens: these runs have no display at all.
TEST(ReplayTest, OnlyRegularFilesAreRecordedOrReplayed)
{
    TempFolder game;
    game.Write("main.lua", "function Init() end function Update() end function Draw() end");
    game.Write("folder/placeholder", "");
    ASSERT_EQ(mkfifo((game.Path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", game.Path() / "link-to-pipe");
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--replay", "pipe"}, "tarn: cannot replay pipe: it is a named pipe, not a regular file\n"},
        {{"--replay", "link-to-pipe"}, "tarn: cannot replay link-to-pipe: it is a named pipe, not a regular file\n"},
        {{"--replay", "/dev/zero"}, "tarn: cannot replay /dev/zero: it is a device, not a regular file\n"},
        {{"--replay", "/dev/urandom"}, "tarn: cannot replay /dev/urandom: it is a device, not a regular file\n"},
        {{"--record", "pipe"}, "tarn: cannot record into pipe: it is a named pipe, not a regular file\n"},
        {{"--record", "link-to-pipe"},
         "tarn: cannot record into link-to-pipe: it is a named pipe, not a regular file\n"},
        {{"--record", "/dev/null"}, "tarn: cannot record into /dev/null: it is a device, not a regular file\n"},
        {{"--record", "folder"}, "tarn: cannot record into folder: it is a folder\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--frames", "2"});
        const TarnResult r = RunTarn(arguments, game.Path().string(), {{"DISPLAY", ""}});
        EXPECT_EQ(r.exitCode, 1) << c.arguments[1];
        EXPECT_EQ(r.err, c.message) << c.arguments[1];
    }
}

// A replay file is checked from its first bytes, and read whole only when it
// is no larger than a recording may be, however large it claims to be.
TEST(ReplayTest, HugeAndHeaderlessReplayFilesAreRefusedUnread)
{
    constexpr std::uintmax_t limit = std::uintmax_t{32} << 20;
    TempFolder game;
    game.Write("main.lua", "function Init() end function Update() end function Draw() end");
    const std::string header = "tarn-input 1\n";
    // Sparse files: their size costs no disk, reading them would cost memory.
    const auto sized = [&](const char* name, const std::string& start, std::uintmax_t size) {
        const std::filesystem::path path = game.Write(name, start);
        std::filesystem::resize_file(path, size);
    };
    sized("huge.txt", header, std::uintmax_t{8} << 30);
    sized("zeros.txt", "", std::uintmax_t{8} << 30);
    // At the limit exactly, and one byte past it: comment lines after a real event and the end line.
    const std::string events = header + "1 mouse-moved 3 4\nend 2\n";
    std::string padding(limit - events.size(), '#');
    for (std::size_t i = 99; i < padding.size(); i += 100) padding[i] = '\n';
    padding.back() = '\n';
    game.Write("at-limit.txt", events + padding);
    game.Write("past-limit.txt", events + padding + "\n");
    game.Write("long-preface.txt", std::string(70000, '#') + "\n" + header);

    const struct {
        const char* file;
        const char* message;  // "": replayed
    } cases[] = {
        {"huge.txt", "tarn: cannot replay huge.txt: it holds 8589934592 bytes, more than a recording may (32 MiB)\n"},
        {"zeros.txt", "tarn: cannot replay zeros.txt: line 1: the file does not start with 'tarn-input 1'\n"},
        {"past-limit.txt",
         "tarn: cannot replay past-limit.txt: it holds 33554433 bytes, more than a recording may (32 MiB)\n"},
        {"long-preface.txt", "tarn: cannot replay long-preface.txt: the file does not start with 'tarn-input 1' "
                             "within its first 65536 bytes\n"},
        {"at-limit.txt", ""},
    };
    for (const auto& c : cases) {
        const bool replays = *c.message == '\0';
        // Only the replay that is read runs its game and needs a display.
        const TarnResult r = RunTarn({"--replay", c.file, "--frames", "2"}, game.Path().string(),
                                     replays ? std::map<std::string, std::string>{}
                                             : std::map<std::string, std::string>{{"DISPLAY", ""}});
        EXPECT_EQ(r.exitCode, replays ? 0 : 1) << c.file;
        EXPECT_EQ(r.err, c.message) << c.file;
    }
}

// --record never replaces what is not a recording: not the game's own script,
// named directly or inside the game's folder, nor any other file. A
// recording, an empty file or a new one is written as before.
TEST(ReplayTest, RecordingReplacesOnlyRecordings)
{
    TempFolder place;
    const std::string script = "function Init() end function Update() end function Draw() end";
    place.Write("mygame/main.lua", script);
    place.Write("mygame/notes.txt", "my notes\n");
    place.Write("mygame/old.input", "tarn-input 1\n3 mouse-left\nend 3\n");
    place.Write("mygame/empty.input", "");
    const std::string game = (place.Path() / "mygame").string();
    const struct {
        std::vector<std::string> arguments;
        const char* folder;
        const char* file;  // what was named, from the folder
        bool written;
    } cases[] = {
        {{"--record", "main.lua"}, "mygame", "main.lua", false},
        {{"--record", "main.lua", "main.lua"}, "mygame", "main.lua", false},
        {{"--record", "mygame/main.lua", "mygame"}, ".", "mygame/main.lua", false},
        {{"--record", "notes.txt"}, "mygame", "notes.txt", false},
        {{"--record", "old.input"}, "mygame", "old.input", true},
        {{"--record", "empty.input"}, "mygame", "empty.input", true},
        {{"--record", "new.input"}, "mygame", "new.input", true},
    };
    for (const auto& c : cases) {
        const std::filesystem::path named = place.Path() / c.folder / c.file;
        const std::string before = ReadWholeFile(named);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin() + 2, {"--frames", "2"});
        const TarnResult r = RunTarn(arguments, (place.Path() / c.folder).string());
        if (c.written) {
            EXPECT_EQ(r.exitCode, 0) << c.file << r.err;
            // The window system's own events (focus, the pointer) may be in it.
            const std::string recording = ReadWholeFile(named);
            EXPECT_TRUE(recording.starts_with("tarn-input 1\n") && recording.ends_with("\nend 2\n"))
                << c.file << ": " << recording;
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.file;
            EXPECT_EQ(r.err, std::string("tarn: cannot record into ") + c.file +
                                 ": it exists and is not a recording, so it is left as it is\n")
                << c.file;
            EXPECT_EQ(ReadWholeFile(named), before) << c.file;
        }
    }
    EXPECT_EQ(ReadWholeFile(place.Path() / "mygame/main.lua"), script);
}

TEST(ReplayTest, ClosingAndResizingReplayOnTheErrorScreenToo)
{
    TempFolder game;
    game.Write("main.lua", "function Init() end function Update() error('stuck') end function Draw() end");
    // Without a frame limit, only the replayed close ends this run.
    game.Write("close.txt", "tarn-input 1\n3 key-pressed 97 -\n4 resized 300 200\n6 closed\nend 6\n");
    for (const bool dev : {false, true}) {
        const std::string mode = dev ? "developer mode" : "normal run";
        std::vector<std::string> arguments = dev ? std::vector<std::string>{"--dev"} : std::vector<std::string>{};
        for (const char* word : {"--replay", "close.txt", "--record", "again.txt", "--screenshot", "shot.png"})
            arguments.push_back(word);
        const TarnResult r = RunTarn(arguments, game.Path().string());
        EXPECT_EQ(r.exitCode, 0) << mode << r.err;
        EXPECT_EQ(ReadPng((game.Path() / "shot.png").string()).width, 300) << mode;
        // The error screen's frames take no input: the key is not recorded.
        EXPECT_EQ(ReadWholeFile((game.Path() / "again.txt").string()),
                  "tarn-input 1\n4 resized 300 200\n6 closed\nend 6\n")
            << mode;
    }
}

TEST(ReplayTest, ReplayPastItsEndAndRunsThatEndEarlySaySo)
{
    TempFolder game;
    game.Write("main.lua", R"(
function Init() end
function Update() if Tarn.Input:IsPressed(Tarn.Keys.A) then Tarn.Debug("a") end end
function Draw() end)");
    game.Write("short.txt", "tarn-input 1\n2 key-pressed 97 -\nend 3\n");
    const TarnResult past = RunTarn({"--replay", "short.txt", "--frames", "5"}, game.Path().string());
    EXPECT_EQ(past.exitCode, 0);
    EXPECT_EQ(past.out, "a\n");
    EXPECT_EQ(past.err, "tarn: the replay short.txt ends at frame 3; frame 4 and later get no input\n");

    game.Write("long.txt", "tarn-input 1\n2 key-pressed 97 -\n9 key-released 97 -\n9 key-pressed 97 -\n");
    game.Write("odd.txt", "tarn-input 1\n2 key-pressed twelve -\nend 3\n");
    const TarnResult early = RunTarn({"--replay", "long.txt", "--frames", "4"}, game.Path().string());
    EXPECT_EQ(early.exitCode, 0);
    // A file with no end line says so, once.
    EXPECT_EQ(early.err, "tarn: the replay long.txt has no end line (was the recording cut short?): its events are "
                         "played, and the game goes on after the last one\n"
                         "tarn: the game ended at frame 4 before the replay long.txt was played out: 2 events "
                         "from frame 9 on were not played\n");
    const TarnResult odd = RunTarn({"--replay", "odd.txt"}, game.Path().string());
    EXPECT_EQ(odd.exitCode, 1);
    EXPECT_EQ(odd.err, "tarn: cannot replay odd.txt: line 2: key code 'twelve' is not a number\n");
}

// No gamepad exists on the test machines: a recording carries one. It plugs
// in, its bottom face button goes down and up, and its left stick moves;
// the game sees each change in its frame, through the default layout.
TEST(ReplayTest, GamepadEventsReachTheGame)
{
    TempFolder game;
    game.Write("main.lua", R"(
local I, B = Tarn.Input, Tarn.Buttons
function Init() end
function Update()
  print(I:IsGamepadConnected(1), I:IsGamepadPressed(1, B.south), I:IsGamepadDown(1, B.south),
        I:IsGamepadReleased(1, B.south), string.format("%.2f", I:GetGamepadAxis(1, B.leftx)))
end
function Draw() end)");
    game.Write("pad.txt", "tarn-input 1\n"
                          "2 joystick-connected 0\n"
                          "3 joystick-pressed 0 0\n"
                          "3 joystick-moved 0 x 100\n"
                          "5 joystick-released 0 0\n"
                          "5 joystick-moved 0 x 5\n"
                          "end 5\n");
    const TarnResult run = RunTarn({"--replay", "pad.txt", "--frames", "5"}, game.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // A stick barely off centre is inside the dead zone.
    EXPECT_EQ(run.out, "false\tfalse\tfalse\tfalse\t0.00\n"
                       "true\tfalse\tfalse\tfalse\t0.00\n"
                       "true\ttrue\ttrue\tfalse\t1.00\n"
                       "true\tfalse\ttrue\tfalse\t1.00\n"
                       "true\tfalse\tfalse\ttrue\t0.00\n");
}

}  // namespace
