// Tarn.IO's saves through the real binary: the save folder and identity,
// names that would leave the folder, a full disk and a read-only folder. (A
// process killed while it rewrites a save: tests/IO/Files/SaveFolderTest.)

#include "Support/ArchiveBuilder.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Empty Update and Draw bodies, appended to scripts that only define Init, so the run can end with
// code 0 even under --exit-on-error.
const char* const quietLoop = "function Update() end function Draw() end\n";

class SaveScriptTest : public ::testing::Test {
protected:
    // The saves go below the test's own folder, whatever the user's are.
    std::map<std::string, std::string> Environment() const { return {{"XDG_DATA_HOME", data.string()}}; }

    TempFolder folder;
    // This initialiser reads folder, so folder must stay declared above data: members are built in
    // declaration order.
    fs::path data = folder.Path() / "data";
};

// A missing save reads as nil, lists as "0:" and removes as false. Bad names and a non-string
// value raise, and pcall turns each error into the text "false <message>".
TEST_F(SaveScriptTest, SavesRoundTripAndBadNamesRaise)
{
    // try passes IO as the first argument because IO.WriteSave and the others are taken as plain
    // functions, not called with ':'. list prints the count before the names, as in "2:best,slot
    // 1". '12\0' .. 'x' is a four-byte value with a zero byte inside.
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
    // The game is the folder "maze" below the test folder, so the identity, and with it the save
    // folder, is data/tarn/maze.
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "maze"}, folder.Path().string(), Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string saves = (data / "tarn").string();
    // The zero byte in the name 'a\0b' comes back as '?' in the message. The number 5 is refused
    // by overload matching rather than turned into a string. After SetIdentity('Coin Maze') the
    // folder changes and the old 'best' is not found there.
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
    // The explicit length of 4 is needed because a plain literal would end at the zero byte. The
    // file holds all four bytes, so nothing cut the value at the zero.
    EXPECT_EQ(ReadWholeFile(saves + "/maze/best"), std::string("12\0x", 4));
    // Nothing escaped.
    EXPECT_FALSE(fs::exists(data / "escape"));
    // '../escape' from data/tarn/maze would land in data/tarn/escape, so that path is checked as
    // well as data/escape.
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
    // An empty where runs in the test folder. The returned stdout is the one line the report
    // script prints, the save folder.
    const auto folderOf = [&](const std::vector<std::string>& words, const std::string& where = "") {
        std::vector<std::string> arguments = {"--frames", "1", "--exit-on-error"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const TarnResult r = RunTarn(arguments, where.empty() ? cwd : where, Environment());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    // The trailing slash does not give an empty name: the folder's own name is still used.
    EXPECT_EQ(folderOf({"Coin Maze/"}), saves + "/Coin Maze\n");
    EXPECT_EQ(folderOf({"."}, cwd + "/Coin Maze"), saves + "/Coin Maze\n");
    EXPECT_EQ(folderOf({}, cwd + "/Coin Maze"), saves + "/Coin Maze\n");
    // A script file takes the name of the folder holding it, "scripts", not "run".
    EXPECT_EQ(folderOf({"scripts/run.lua"}), saves + "/scripts\n");
    // An archive takes its file name without the extension.
    EXPECT_EQ(folderOf({"maze.pak"}), saves + "/maze\n");

    // fuse joins the tarn binary and maze.pak into the program "coins". Run from "/" with no game
    // word, its identity is the program's own name.
    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"fuse", "--tarn", TARN_BINARY, "maze.pak", "-o", "coins"}, cwd).exitCode,
              0);
    EXPECT_EQ(RunProgram(cwd + "/coins", {"--frames", "1"}, "/", Environment()).out, saves + "/coins\n");

    // Without XDG_DATA_HOME (or with a relative one), below the home folder.
    for (const char* relative : {"", "relative/data"}) {
        // HOME is the test folder so the fallback path is predictable. The empty and the relative
        // XDG_DATA_HOME both end up below HOME/.local/share.
        const TarnResult r = RunTarn({"--frames", "1", "maze.pak"}, cwd, {{"XDG_DATA_HOME", relative}, {"HOME", cwd}});
        EXPECT_EQ(r.out, cwd + "/.local/share/tarn/maze\n") << relative;
    }
}

// A file system of its own, small and then read-only, which a user and mount
// namespace lets the test mount without privileges.
TEST_F(SaveScriptTest, AFullDiskOrAReadOnlyFolderKeepsTheOldSave)
{
    // unshare -r maps the user to root in a new user namespace and -m gives it its own mounts. If
    // even "true" cannot run that way, the mount below cannot work either.
    if (RunProgram("/usr/bin/unshare", {"-rm", "true"}).exitCode != 0)
        GTEST_SKIP() << "no user namespaces here to mount a small file system in";
    // arg[1] is the word after "game" on the command line. 'fill' writes a small save and then a 1
    // MiB one that cannot fit the 256k tmpfs. Without it, every write and the remove hit the
    // read-only mount.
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
    // $1 is the tarn binary and $2 the data folder. The mount exists only inside the namespace.
    // set -e stops the script at the first failing run. ls -A also lists dot files, so any file
    // left over from a failed write would show beside "best".
    const char* const script = R"(set -e
        mkdir -p "$2"
        mount -t tmpfs -o size=256k saves "$2"
        "$1" --frames 1 --exit-on-error game fill
        mount -o remount,ro "$2"
        "$1" --frames 1 --exit-on-error game
        ls -A "$2/tarn/game")";
    // The "bash" after the script text becomes $0, so the binary and data path arrive as $1 and
    // $2. Environment() points the saves into the mounted folder.
    const TarnResult r =
        RunProgram("/usr/bin/unshare", {"-rm", "bash", "-c", script, "bash", TARN_BINARY, data.string()},
                   folder.Path().string(), Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each run ends with "old best": neither the too-large write nor the writes and the remove on
    // the read-only mount changed the existing save.
    EXPECT_EQ(r.out, "true\nfalse\nold best\n"
                     "false\nfalse\nfalse\nold best\n"
                     "best\n");
    // These failures return false to the script and are reported on stderr with the system's error
    // text, rather than raised.
    EXPECT_EQ(r.err, "Cannot write the save best: No space left on device\n"
                     "Cannot write the save best: Read-only file system\n"
                     "Cannot write the save other: Read-only file system\n"
                     "Cannot remove the save best: Read-only file system\n");
}

}  // namespace
