// Tarn.IO's saves through the real binary: the save folder and identity,
// names that would leave the folder, a process killed while it rewrites a
// save, a full disk and a read-only folder.

#include "Support/ArchiveBuilder.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

const char* const quietLoop = "function Update() end function Draw() end\n";

class SaveScriptTest : public ::testing::Test {
protected:
    // The saves go below the test's own folder, whatever the user's are.
    std::map<std::string, std::string> Environment() const { return {{"XDG_DATA_HOME", data.string()}}; }

    TempFolder folder;
    fs::path data = folder.Path() / "data";
};

TEST_F(SaveScriptTest, SavesRoundTripAndBadNamesRaise)
{
    folder.Write("maze/main.lua", R"(
        local IO = Tarn.IO
        local function list(t) return #t .. ':' .. table.concat(t, ',') end
        local function try(f, ...)
          local ok, e = pcall(f, IO, ...)
          return tostring(ok) .. ' ' .. tostring(e)
        end
        function Init()
          Tarn.Debug(IO:GetSaveFolder())
          Tarn.Debug(tostring(IO:ReadSave('best')) .. ' ' .. list(IO:GetSaves()) .. ' ' .. tostring(IO:RemoveSave('best')))
          Tarn.Debug(tostring(IO:WriteSave('best', '12\0' .. 'x')) .. ' ' .. tostring(IO:WriteSave('slot 1', 'a')))
          Tarn.Debug(#IO:ReadSave('best') .. ' ' .. list(IO:GetSaves()))
          Tarn.Debug(tostring(IO:RemoveSave('slot 1')) .. ' ' .. list(IO:GetSaves()))
          Tarn.Debug(try(IO.WriteSave, '../escape', 'x'))
          Tarn.Debug(try(IO.ReadSave, '/etc/passwd'))
          Tarn.Debug(try(IO.RemoveSave, ''))
          Tarn.Debug(try(IO.WriteSave, 'a\0b', 'x'))
          Tarn.Debug(try(IO.SetIdentity, '..'))
          Tarn.Debug(try(IO.WriteSave, 'best', 5))
          IO:SetIdentity('Coin Maze')
          Tarn.Debug(IO:GetSaveFolder() .. ' ' .. tostring(IO:ReadSave('best')))
        end
        )" + std::string(quietLoop));
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "maze"}, folder.Path().string(), Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string saves = (data / "tarn").string();
    EXPECT_EQ(r.out, saves +
                         "/maze\n"
                         "nil 0: false\n"
                         "true true\n"
                         "4 2:best,slot 1\n"
                         "true 1:best\n"
                         "false std::exception: 'Bad save name \"../escape\": it contains '/' or '\\''\n"
                         "false std::exception: 'Bad save name \"/etc/passwd\": it contains '/' or '\\''\n"
                         "false std::exception: 'Bad save name \"\": it is empty'\n"
                         "false std::exception: 'Bad save name \"a?b\": it contains a zero byte'\n"
                         "false std::exception: 'Bad identity \"..\": it starts with '.''\n"
                         "false No matching overload found, candidates:\nTarn.IO:WriteSave(string, string)\n" +
                         saves + "/Coin Maze nil\n");
    EXPECT_EQ(ReadWholeFile(saves + "/maze/best"), std::string("12\0x", 4));
    // Nothing escaped.
    EXPECT_FALSE(fs::exists(data / "escape"));
    EXPECT_FALSE(fs::exists(data / "tarn" / "escape"));
}

TEST_F(SaveScriptTest, TheIdentityIsTheGamesFolderArchiveOrProgramName)
{
    const std::string report = std::string("function Init() Tarn.Debug(Tarn.IO:GetSaveFolder()) end\n") + quietLoop;
    folder.Write("Coin Maze/main.lua", report);
    folder.Write("scripts/run.lua", report);
    folder.Write("maze.pak", ArchiveBuilder().Add("main.lua", report).Build());
    const std::string cwd = folder.Path().string();
    const std::string saves = (data / "tarn").string();
    const auto folderOf = [&](const std::vector<std::string>& words, const std::string& where = "") {
        std::vector<std::string> arguments = {"--frames", "1", "--exit-on-error"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const TarnResult r = RunTarn(arguments, where.empty() ? cwd : where, Environment());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    EXPECT_EQ(folderOf({"Coin Maze/"}), saves + "/Coin Maze\n");
    EXPECT_EQ(folderOf({"."}, cwd + "/Coin Maze"), saves + "/Coin Maze\n");
    EXPECT_EQ(folderOf({}, cwd + "/Coin Maze"), saves + "/Coin Maze\n");
    EXPECT_EQ(folderOf({"scripts/run.lua"}), saves + "/scripts\n");
    EXPECT_EQ(folderOf({"maze.pak"}), saves + "/maze\n");

    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"fuse", "--tarn", TARN_BINARY, "maze.pak", "-o", "coins"}, cwd).exitCode,
              0);
    EXPECT_EQ(RunProgram(cwd + "/coins", {"--frames", "1"}, "/", Environment()).out, saves + "/coins\n");

    // Without XDG_DATA_HOME (or with a relative one), below the home folder.
    for (const char* relative : {"", "relative/data"}) {
        const TarnResult r = RunTarn({"--frames", "1", "maze.pak"}, cwd, {{"XDG_DATA_HOME", relative}, {"HOME", cwd}});
        EXPECT_EQ(r.out, cwd + "/.local/share/tarn/maze\n") << relative;
    }
}

// One version of the save the game below rewrites: its number, a body made
// of it and an end mark, about 300 KB, so that a write takes a while.
std::string SaveVersion(long number)
{
    char line[16];
    std::snprintf(line, sizeof line, "%08ld", number);
    std::string text = std::string("begin ") + line + "\n";
    for (int i = 0; i < 32768; ++i) text += line;
    return text + "\nend " + line + "\n";
}

// Kills the game with SIGKILL at random moments while it rewrites one save
// as fast as it can: whenever it dies, the save is one whole version, never
// older than the last one seen, and the next run reads it back whole.
TEST_F(SaveScriptTest, AKilledGameLeavesOneWholeVersionOfItsSave)
{
    folder.Write("rewriter/main.lua", R"(
        local function version(n)
          local line = string.format('%08d', n)
          return 'begin ' .. line .. '\n' .. string.rep(line, 32768) .. '\nend ' .. line .. '\n'
        end
        function Init()
          local saved = Tarn.IO:ReadSave('slot')
          local n = saved and tonumber(saved:match('^begin (%d+)\n')) or 0
          if saved and saved ~= version(n) then error('torn save read back') end
          Tarn.Debug('resumed ' .. n)
          while true do
            n = n + 1
            if not Tarn.IO:WriteSave('slot', version(n)) then error('write failed') end
            if n % 3 == 0 then Tarn.Debug('wrote ' .. n) end
          end
        end
        )" + std::string(quietLoop));
    const fs::path save = data / "tarn" / "rewriter" / "slot";
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 60);

    constexpr int runs = 40;
    long lastSeen = 0;
    for (int run = 0; run < runs; ++run) {
        const std::string out = (folder.Path() / ("out" + std::to_string(run))).string();
        const std::string err = (folder.Path() / ("err" + std::to_string(run))).string();
        const pid_t game = StartProgram(TARN_BINARY, {"rewriter"}, folder.Path().string(), Environment(), out, err);
        // Until it is inside its loop (or has ended: a failure).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        bool ended = false;
        while (ReadWholeFile(out).find("wrote") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if ((ended = waitpid(game, &status, WNOHANG) == game)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(ended) << ReadWholeFile(out) << ReadWholeFile(err);
        const std::string started = ReadWholeFile(out);
        ASSERT_EQ(started.rfind("resumed ", 0), 0u) << started;
        EXPECT_GE(std::stol(started.substr(8)), lastSeen) << "the game read an older save than the last one seen";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << ReadWholeFile(err);

        const std::string bytes = ReadWholeFile(save.string());
        ASSERT_TRUE(bytes.size() > 15 && bytes.rfind("begin ", 0) == 0 && bytes[14] == '\n')
            << "run " << run << ": " << bytes.size() << " bytes";
        const long number = std::stol(bytes.substr(6, 8));
        ASSERT_EQ(bytes, SaveVersion(number)) << "run " << run << ": a torn save";
        EXPECT_GE(number, lastSeen);
        lastSeen = number;
    }
    // The kills did land while a write was under way: their temporary files
    // (hidden, never read) are what is left of those writes.
    int killedMidWrite = 0;
    for (const auto& entry : fs::directory_iterator(save.parent_path()))
        if (entry.path().filename() != "slot") ++killedMidWrite;
    std::cout << killedMidWrite << " of " << runs << " kills landed in the middle of a write; the last save is version "
              << lastSeen << std::endl;
    EXPECT_GT(killedMidWrite, 0);
    EXPECT_GT(lastSeen, runs);

    // A later read, by another game naming the same identity, gets the last whole version.
    folder.Write("reader/main.lua", "function Init() Tarn.IO:SetIdentity('rewriter') "
                                    "Tarn.Debug(Tarn.IO:ReadSave('slot'):sub(1, 14)) end\n" +
                                        std::string(quietLoop));
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "reader"}, folder.Path().string(), Environment());
    EXPECT_EQ(r.out, SaveVersion(lastSeen).substr(0, 14) + "\n") << r.err;
}

// A file system of its own, small and then read-only, which a user and mount
// namespace lets the test mount without privileges.
TEST_F(SaveScriptTest, AFullDiskOrAReadOnlyFolderKeepsTheOldSave)
{
    if (RunProgram("/usr/bin/unshare", {"-rm", "true"}).exitCode != 0)
        GTEST_SKIP() << "no user namespaces here to mount a small file system in";
    folder.Write("game/main.lua", R"(
        local IO = Tarn.IO
        function Init()
          if arg[1] == 'fill' then
            Tarn.Debug(tostring(IO:WriteSave('best', 'old')))
            Tarn.Debug(tostring(IO:WriteSave('best', string.rep('x', 1024 * 1024))))
          else
            Tarn.Debug(tostring(IO:WriteSave('best', 'new')))
            Tarn.Debug(tostring(IO:WriteSave('other', 'new')))
            Tarn.Debug(tostring(IO:RemoveSave('best')))
          end
          Tarn.Debug(IO:ReadSave('best') .. ' ' .. table.concat(IO:GetSaves(), ','))
        end
        )" + std::string(quietLoop));
    const char* const script = R"(set -e
        mkdir -p "$2"
        mount -t tmpfs -o size=256k saves "$2"
        "$1" --frames 1 --exit-on-error game fill
        mount -o remount,ro "$2"
        "$1" --frames 1 --exit-on-error game
        ls -A "$2/tarn/game")";
    const TarnResult r =
        RunProgram("/usr/bin/unshare", {"-rm", "bash", "-c", script, "bash", TARN_BINARY, data.string()},
                   folder.Path().string(), Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "true\nfalse\nold best\n"
                     "false\nfalse\nfalse\nold best\n"
                     "best\n");
    EXPECT_EQ(r.err, "Cannot write the save best: No space left on device\n"
                     "Cannot write the save best: Read-only file system\n"
                     "Cannot write the save other: Read-only file system\n"
                     "Cannot remove the save best: Read-only file system\n");
}

}  // namespace
