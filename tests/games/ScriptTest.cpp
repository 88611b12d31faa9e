// The real tarn binary on small games under an X server: what it writes,
// and how it ends.

#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ScriptTest : public ::testing::Test {
protected:
    // The folder is the working directory and no game word is given, so tarn runs main.lua from
    // there. The default three frames run without --exit-on-error.
    TarnResult Play(const std::string& mainLua, std::vector<std::string> arguments = {"--frames", "3"})
    {
        game.Write("main.lua", mainLua);
        return RunTarn(arguments, game.Path().string());
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search resumes one past each hit, so overlapping matches count: "aa" occurs twice in
        // "aaa".
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    TempFolder game;
};

// With --exit-on-error a script failure ends the process with code 2, as the tests below expect.
const std::vector<std::string> strict = {"--frames", "3", "--exit-on-error"};

TEST_F(ScriptTest, RunsInitThenUpdateAndDrawEachFrame)
{
    const TarnResult r = Play(R"(
        local updates, draws = 0, 0
        function Init() Tarn.Debug('init') end
        function Update(dt) updates = updates + 1 end
        function Draw() draws = draws + 1 Tarn.Debug(updates .. ' ' .. draws) end
    )",
                              {"--frames", "4"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "1 1" in the first frame shows that Update runs before Draw in each frame, and Init once
    // before both.
    EXPECT_EQ(r.out, "init\n1 1\n2 2\n3 3\n4 4\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ScriptTest, FrameTimeIsNeverZero)
{
    // Only one line is printed, at the 200th call, so the output is just the count of bad frame
    // times.
    const TarnResult r = Play(R"(
        local bad, n = 0, 0
        function Init() end
        function Update(dt)
          n = n + 1
          if type(dt) ~= 'number' or dt <= 0 then bad = bad + 1 end
          if n == 200 then Tarn.Debug('bad ' .. bad) end
        end
        function Draw() end)",
                              {"--frames", "200"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "bad 0\n");
}

TEST_F(ScriptTest, MissingEntryScript)
{
    // No main.lua in the working directory gives exit code 2 and one line naming the missing file.
    const TarnResult r = RunTarn(strict, game.Path().string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "main.lua is missing\n");

    const TarnResult named = RunTarn({"--exit-on-error", "other.lua"}, game.Path().string());
    EXPECT_EQ(named.err, "other.lua is missing\n");
    // Without --exit-on-error a failure still ends with code 0.
    EXPECT_EQ(RunTarn({"--frames", "2"}, game.Path().string()).exitCode, 0);
}

TEST_F(ScriptTest, SyntaxErrorShowsLuaText)
{
    const TarnResult r = Play("function Init(\n", strict);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("main.lua:2:", 0), 0u) << r.err;
    EXPECT_EQ(Count(r.err, "main.lua:2:"), 1) << "load errors carry no traceback and are written once";
    EXPECT_EQ(r.err.find("stack traceback"), std::string::npos);
}

TEST_F(ScriptTest, FailedChunkStillCallsAnInitItDefined)
{
    TarnResult r = Play("error('early')", strict);
    EXPECT_EQ(r.err, "main.lua:1: early\n");

    // The Init defined before the error still runs, and the run still ends with code 0.
    r = Play("function Init() Tarn.Debug('init ran') end function Update() end function Draw() end error('late')",
             strict);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "init ran\n");
}

TEST_F(ScriptTest, MissingDrawGivesAnEmptyText)
{
    // Without Draw the run fails with code 2 and an error text that is only a newline.
    const TarnResult r = Play("function Init() end function Update() end", strict);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "\n");
}

TEST_F(ScriptTest, ErrorInUpdateWritesTheTracebackTwice)
{
    const TarnResult r =
        Play("function Init() end\nfunction Draw() end\nfunction Update(dt)\n  error('boom')\nend", strict);
    EXPECT_EQ(r.exitCode, 2);
    const std::string head = "[C]:-1(global error) main.lua:4: boom\nstack traceback:\n";
    EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
    EXPECT_EQ(Count(r.err, head), 2) << r.err;
    EXPECT_NE(r.err.find("main.lua:4: in function <main.lua:3>"), std::string::npos) << r.err;
}

TEST_F(ScriptTest, BindingErrorsReachTheScript)
{
    // The pcall turns a string key into the overload message, which is then printed. The
    // unprotected call with one argument then fails the run, with the "[C]:-1(field XOR)" prefix
    // on stderr.
    const TarnResult r = Play(R"(
        function Init()
          local ok, e = pcall(Tarn.XOR, 'x', '1')
          Tarn.Debug(e)
          Tarn.Debug(Tarn.XOR('x'))
        end)",
                              strict);
    EXPECT_EQ(r.out, "No matching overload found, candidates:\nTarn.XOR(string, number)\n");
    EXPECT_NE(r.err.find("[C]:-1(field XOR) No matching overload found, candidates:\nTarn.XOR(string, number)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.exitCode, 2);
}

TEST_F(ScriptTest, XorUsesTheLowEightBits)
{
    // Key 1 flips the lowest bit: 'a' becomes '`', the zero byte becomes \1 and 'b' becomes 'c'.
    // Keys 256 and 513 act as 0 and 1. 0.5 acts as 0 and 1.5 as 2 ('a' xor 2 is 'c'), so halves go
    // to the even integer.
    const TarnResult r = Play(R"(
        function Init()
          local s = 'a\0b'
          assert(Tarn.XOR(s, 1) == '`\1c')
          assert(Tarn.XOR(s, 256) == s and Tarn.XOR(s, 512 + 1) == '`\1c')
          assert(Tarn.XOR(Tarn.XOR(s, 200), 200) == s and #Tarn.XOR(s, 7) == 3)
          assert(Tarn.XOR('', 9) == '')
          assert(Tarn.XOR('a', 0.5) == 'a' and Tarn.XOR('a', 1.5) == 'c')
          Tarn.Debug('ok')
        end
        function Update() end function Draw() end)",
                              strict);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
}

TEST_F(ScriptTest, GetTimeIsASteadyFineClockFromTheStart)
{
    // Small at the start, never back, steps far below a microsecond (two
    // reads in a row differ by less), and it follows a sleep the CPU time
    // (os.clock) does not see.
    const TarnResult r = Play(R"(
        function Init()
          local t0 = Tarn.GetTime()
          assert(t0 >= 0 and t0 < 60, t0)
          local smallest, last = math.huge, t0
          for i = 1, 100000 do
            local t = Tarn.GetTime()
            assert(t >= last, 'went back')
            if t > last then smallest = math.min(smallest, t - last) end
            last = t
          end
          assert(smallest < 1e-6, smallest)
          local c, t = os.clock(), Tarn.GetTime()
          Tarn.Graphics:Sleep(0.2)
          assert(Tarn.GetTime() - t >= 0.19, Tarn.GetTime() - t)
          assert(os.clock() - c < 0.1)
          assert(not pcall(Tarn.GetTime, 1), 'takes no argument')
          Tarn.Debug('ok')
        end
        function Update() end function Draw() end)",
                              strict);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
}

TEST_F(ScriptTest, DebugLinesAreFlushedAtOnce)
{
    // The process is killed right after writing: only flushed lines survive.
    const TarnResult r =
        Play("function Init() Tarn.Debug('first') Tarn.Debug('second') os.execute('kill -9 $PPID') end");
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.out, "first\nsecond\n");
}

TEST_F(ScriptTest, FolderArgumentRunsItsMainLua)
{
    // io.open with a relative path finds data.txt only if the working directory is the game folder
    // while it runs.
    game.Write("level/main.lua", R"(
        function Init() Tarn.Debug(io.open('data.txt'):read('*a')) end
        function Update() end function Draw() end)");
    game.Write("level/data.txt", "inside");
    // "extra" and the trailing "--frames" come after the game folder and are not taken as tarn's
    // options, so the missing frame count is no error.
    const TarnResult r =
        RunTarn({"--frames", "1", "--screenshot", "shot.png", "level", "extra", "--frames"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "inside\n");
    // The screenshot lands where the user asked for it, not inside the game folder.
    EXPECT_TRUE(std::filesystem::exists(game.Path() / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "level" / "shot.png"));
}

TEST_F(ScriptTest, CommandLineWithoutAWindow)
{
    // An empty DISPLAY shows that --help and --version open no window.
    const TarnResult help = RunTarn({"--help"}, ".", {{"DISPLAY", ""}});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: tarn", 0), 0u);
    const TarnResult version = RunTarn({"--version"}, ".", {{"DISPLAY", ""}});
    EXPECT_EQ(version.out, "tarn " TARN_VERSION "\n");
    // A frame count that is not a number is a command-line error: exit code 1 with a message
    // starting "tarn: --frames".
    const TarnResult bad = RunTarn({"--frames", "zero"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("tarn: --frames", 0), 0u) << bad.err;
}

TEST_F(ScriptTest, NoDisplayIsOneClearLine)
{
    game.Write("main.lua", "function Init() end");
    // An empty DISPLAY and one with no server behind it both end with code 1 and a single error
    // line.
    for (const char* display : {"", ":4242"}) {
        const TarnResult r = RunTarn({}, game.Path().string(), {{"DISPLAY", display}});
        EXPECT_EQ(r.exitCode, 1) << display;
        EXPECT_EQ(r.err.rfind("Unhandled exception : Cannot open a window: ", 0), 0u) << r.err;
        EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
    }
}

}  // namespace
