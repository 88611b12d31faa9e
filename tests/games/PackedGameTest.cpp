// Games from archives through the real binary: `tarn game.pak`, fused
// executables, `require` and Tarn.IO:ReadFile inside archives, the game's
// arguments, and --fixed-dt.

#include "Support/ArchiveBuilder.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* const quietLoop = "function Update() end function Draw() end\n";

class PackedGameTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(PackedGameTest, ArchiveRunsItsMainLuaWhateverItsExtension)
{
    // The archive is named .data rather than .pak, and it still runs. main.lua takes its first
    // game argument from `...` as `who`, so "world" given after the game path gives "hello world".
    // require('lib.greet') resolves to lib/greet.lua inside the archive.
    folder.Write("games/space.data",
                 ArchiveBuilder()
                     .Add("main.lua", std::string("local lib, who = require('lib.greet'), ...\n"
                                                  "function Init() Tarn.Debug(lib.Hello(who)) "
                                                  "Tarn.Debug(Tarn.IO:ReadFile('level.txt')) end\n") +
                                          quietLoop)
                     .Add("lib/greet.lua", "return { Hello = function(a) return 'hello ' .. a end }")
                     .Add("level.txt", "from the archive")
                     .Build());
    // The working directory is the folder root and the archive is named through games/. Every word
    // after the game path belongs to the game, not to tarn.
    TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "games/space.data", "world"}, folder.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "hello world\nfrom the archive\n");

    // A loose file beside the archive comes first, as for every lookup.
    folder.Write("games/level.txt", "loose");
    // level.txt now also exists in games/, the archive's own folder, so the same ReadFile returns
    // the disk copy's text.
    r = RunTarn({"--frames", "1", "--exit-on-error", "games/space.data", "world"}, folder.Path().string());
    EXPECT_EQ(r.out, "hello world\nloose\n");
}

TEST_F(PackedGameTest, ScriptsThatLookLikeArchivesStillRunAsScripts)
{
    // "TARN" at the start of a script is no archive: its directory would lie outside the file.
    folder.Write("odd.lua", std::string("TARN = 1\nfunction Init() Tarn.Debug('script ' .. TARN) end\n") + quietLoop);
    // An exit code of 0 and the printed value of TARN show that the file was loaded as a Lua
    // script.
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "odd.lua"}, folder.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "script 1\n");
}

TEST_F(PackedGameTest, ErrorsNameTheFileInsideTheArchive)
{
    // `what` labels a failing case. `expectedStart` is searched for anywhere in the error output,
    // not only at its start.
    const struct {
        const char* what;
        std::string mainLua;
        std::string expectedStart;
    } cases[] = {
        {"entry script syntax", "function Init(\n", "main.lua:2:"},
        {"module raising at run time",
         std::string("local m = require('lib.bad')\nfunction Init() m.Fail() end\n") + quietLoop, "lib/bad.lua:3:"},
        {"module with a syntax error", std::string("require('lib.broken')\nfunction Init() end\n") + quietLoop,
         "error loading module 'lib.broken' from the file system:\n\tlib/broken.lua:1:"},
    };
    for (const auto& c : cases) {
        // The same game.pak is rewritten on each pass and always holds both modules; only the one
        // that main.lua requires is loaded.
        folder.Write("game.pak",
                     ArchiveBuilder()
                         .Add("main.lua", c.mainLua)
                         .Add("lib/bad.lua", "local m = {}\nfunction m.Fail()\n  error('no luck')\nend\nreturn m")
                         .Add("lib/broken.lua", "return {")
                         .Build());
        const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", "game.pak"}, folder.Path().string());
        // With --exit-on-error, a script error ends the run with exit code 2, whether it is a
        // syntax error or a runtime error.
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_NE(r.err.find(c.expectedStart), std::string::npos) << c.what << "\n" << r.err;
    }
}

TEST_F(PackedGameTest, RequireLooksOnDiskFirstThenInArchivesInOrder)
{
    // Both archives hold shared.lua. They are added in this order, so the first one's copy wins:
    // "first archive". both.lua exists on disk and in second.pak, and disk wins: "disk".
    // deep.er.mod becomes deep/er/mod.lua.
    folder.Write("first.pak", ArchiveBuilder().Add("shared.lua", "return 'first archive'").Build());
    folder.Write("second.pak", ArchiveBuilder()
                                   .Add("shared.lua", "return 'second archive'")
                                   .Add("deep/er/mod.lua", "return 'deep'")
                                   .Add("both.lua", "return 'archive'")
                                   .Build());
    folder.Write("both.lua", "return 'disk'");
    folder.Write("main.lua", std::string(R"(
        function Init()
          Tarn.IO:AddArchive('first.pak')
          Tarn.IO:AddArchive('second.pak')
          Tarn.Debug(require('shared') .. ', ' .. require('deep.er.mod') .. ', ' .. require('both'))
          local ok, e = pcall(require, 'absent.mod')
          Tarn.Debug(tostring(ok) .. ' ' .. tostring(e:find("no file 'absent/mod.lua' in the file system", 1, true) ~= nil))
        end
        )") + quietLoop);
    // No game path is given, so the run uses main.lua in the working directory, as the expected
    // output shows.
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error"}, folder.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "first archive, deep, disk\nfalse true\n");
}

TEST_F(PackedGameTest, ReadFileKeepsEveryByte)
{
    // The length argument keeps the embedded NUL bytes that a plain C string would cut off.
    // "maps/" is an entry whose name ends in a slash, and reading it gives nil.
    folder.Write("data.pak",
                 ArchiveBuilder().Add("zeros.bin", std::string("a\0b\0", 4)).Add("empty.txt", "").Add("maps/").Build());
    folder.Write("disk.txt", std::string("x\0y", 3));
    // show() turns each NUL into '0' and prefixes the length, so "a\0b\0" prints as "4:a0b0".
    // Wrapping the gsub call in parentheses keeps only its first result. 'ZEROS.BIN' finds
    // zeros.bin despite the different case. Reading '.' raises an error rather than returning nil.
    folder.Write("main.lua", std::string(R"(
        local function show(v) return v == nil and 'nil' or (#v .. ':' .. v:gsub('%z', '0')) end
        function Init()
          Tarn.IO:AddArchive('data.pak')
          for _, path in ipairs({'ZEROS.BIN', 'empty.txt', 'maps/', 'disk.txt', 'missing.txt'}) do
            Tarn.Debug(path .. ' ' .. show(Tarn.IO:ReadFile(path)))
          end
          local ok, e = pcall(Tarn.IO.ReadFile, Tarn.IO, '.')
          Tarn.Debug(tostring(ok) .. ' ' .. e)
        end
        )") + quietLoop);
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error"}, folder.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ZEROS.BIN 4:a0b0\n"
                     "empty.txt 0:\n"
                     "maps/ nil\n"
                     "disk.txt 3:x0y\n"
                     "missing.txt nil\n"
                     "false std::exception: 'File exists but can't be opened : .'\n");
}

TEST_F(PackedGameTest, ArgumentsAsTheLuaInterpreterGivesThem)
{
    // The script prints arg[0], then arg[1..] joined by commas, then the chunk's `...`, then
    // whether arg[-1] is set.
    const std::string show = std::string(R"(
        local dots = {...}
        function Init()
          Tarn.Debug(arg[0] .. ' | ' .. table.concat(arg, ',') .. ' | ' .. table.concat(dots, ',') .. ' | ' .. tostring(arg[-1] ~= nil))
        end
        )") + quietLoop;
    folder.Write("main.lua", show);
    folder.Write("sub/main.lua", show);
    const struct {
        std::vector<std::string> words;
        std::string expected;
    } cases[] = {
        {{}, "main.lua |  |  | true\n"},
        {{"main.lua", "a", "--frames", ""}, "main.lua | a,--frames, | a,--frames, | true\n"},
        {{"sub", "x y"}, "sub | x y | x y | true\n"},
        {{"--", "sub/"}, "sub/ |  |  | true\n"},
    };
    for (const auto& c : cases) {
        // tarn's own options always come first, then each case's words.
        std::vector<std::string> words = {"--frames", "1", "--exit-on-error"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const TarnResult r = RunTarn(words, folder.Path().string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST_F(PackedGameTest, FixedDtIsExactlyTheGivenSeconds)
{
    // Update prints only when dt differs from 0.02, so the exact comparison leaves "5 frames" as
    // the only output.
    folder.Write("report.lua", R"(
        local n = 0
        function Init() end
        function Update(dt) n = n + 1 if dt ~= 0.02 then Tarn.Debug('frame ' .. n .. ' got ' .. dt) end end
        function Draw() if n == 5 then Tarn.Debug('5 frames') end end)");
    const TarnResult r =
        RunTarn({"--frames", "5", "--fixed-dt", "0.02", "--exit-on-error", "report.lua"}, folder.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "5 frames\n");
    // Each value is refused with exit code 1. Zero and negative values are not greater than 0, "x"
    // is not a number, and "1e999" overflows to infinity. rfind(..., 0) == 0 checks the message as
    // a prefix.
    for (const char* bad : {"0", "-1", "x", "inf", "nan", "1e999"}) {
        const TarnResult refused = RunTarn({"--fixed-dt", bad, "report.lua"}, folder.Path().string());
        EXPECT_EQ(refused.exitCode, 1) << bad;
        EXPECT_EQ(refused.err.rfind("tarn: --fixed-dt needs a number of seconds greater than 0", 0), 0u) << refused.err;
    }
}

class FusedGameTest : public PackedGameTest {
protected:
    // Runs tarn-pack with the fixture's folder as its working directory, so relative archive and
    // output names resolve inside it.
    TarnResult Fuse(const std::vector<std::string>& words)
    {
        return RunProgram(TARN_PACK_BINARY, words, folder.Path().string());
    }

    // The greeting is pasted into a single-quoted Lua string, so it must not contain a quote. The
    // printed line joins the greeting, the game arguments and note.txt read from inside the
    // archive.
    void WriteGame(const std::string& name, const std::string& greeting)
    {
        folder.Write(name, ArchiveBuilder()
                               .Add("main.lua", "function Init() Tarn.Debug('" + greeting +
                                                    " ' .. table.concat(arg, ',') .. ' ' .. "
                                                    "Tarn.IO:ReadFile('note.txt')) end\n" +
                                                    quietLoop)
                               .Add("note.txt", "inside")
                               .Build());
    }
};

TEST_F(FusedGameTest, OneExecutableRunsItsGameWithOptionsAndArguments)
{
    WriteGame("game.pak", "fused");
    const TarnResult fused = Fuse({"fuse", "--tarn", TARN_BINARY, "game.pak", "-o", "bin/mygame"});
    // -o points into bin/, which does not exist until the next line creates it.
    ASSERT_EQ(fused.exitCode, 1) << "the output folder does not exist yet";
    fs::create_directory(folder.Path() / "bin");
    ASSERT_EQ(Fuse({"fuse", "--tarn", TARN_BINARY, "game.pak", "-o", "bin/mygame"}).exitCode, 0);
    const fs::path program = folder.Path() / "bin" / "mygame";
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    // The fused file must carry the owner's execute bit to be started directly.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    // The program part is tarn stripped.
    const std::uintmax_t programPart = fs::file_size(program) - fs::file_size(folder.Path() / "game.pak") - 16;
    EXPECT_LT(programPart, fs::file_size(TARN_BINARY));

    // Started from elsewhere, with tarn's options and the game's own arguments.
    const TarnResult r = RunProgram(program.string(), {"--frames", "2", "--exit-on-error", "one", "--two"}, "/");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "fused one,--two inside\n");

    // A fused program as the base of another: only its program part is kept.
    WriteGame("other.pak", "again");
    // The fused program serves as --tarn here. The size check below shows that its old archive is
    // dropped and only the program part is reused.
    ASSERT_EQ(Fuse({"fuse", "--tarn", program.string(), "other.pak", "-o", "bin/again"}).exitCode, 0);
    EXPECT_EQ(fs::file_size(folder.Path() / "bin" / "again"),
              programPart + fs::file_size(folder.Path() / "other.pak") + 16);
    // With no game words, table.concat gives "", which leaves the double space.
    EXPECT_EQ(RunProgram((folder.Path() / "bin" / "again").string(), {"--frames", "1"}, "/").out, "again  inside\n");
}

// What a player types goes to the game; tarn's options for testing the
// shipped file still work before it.
TEST_F(FusedGameTest, PlayersWordsGoToTheGameAndNeverShowTarnsUsage)
{
    // Update closes the window on the first frame, so each run ends without needing --frames.
    folder.Write("game.pak",
                 ArchiveBuilder()
                     .Add("main.lua", "function Init() Tarn.Debug(#arg .. ' ' .. table.concat(arg, ',')) end\n"
                                      "function Update() Tarn.Graphics:Close() end function Draw() end\n")
                     .Build());
    ASSERT_EQ(Fuse({"fuse", "game.pak", "-o", "mygame"}).exitCode, 0);
    const std::string program = (folder.Path() / "mygame").string();
    const struct {
        std::vector<std::string> words;
        const char* out;
    } cases[] = {
        {{"--seed", "1"}, "2 --seed,1\n"},
        {{"--help"}, "1 --help\n"},
        {{"-h", "--version", "-x"}, "3 -h,--version,-x\n"},
        {{"--exit-on-error", "--frames", "1", "--seed", "--frames", "2"}, "3 --seed,--frames,2\n"},
        {{"--", "--frames", "1"}, "2 --frames,1\n"},
    };
    for (const auto& c : cases) {
        const TarnResult r = RunProgram(program, c.words, "/");
        // Any option tarn would print usage for, such as --help or -h, reaches the game instead,
        // and standard error stays empty.
        EXPECT_EQ(r.exitCode, 0) << c.words.front() << r.err;
        EXPECT_EQ(r.out, c.out) << c.words.front();
        EXPECT_EQ(r.err, "") << c.words.front();
    }
    // A test option given a bad value: one line, named after the program.
    const TarnResult mistake = RunProgram(program, {"--frames", "x"}, "/");
    EXPECT_EQ(mistake.exitCode, 1);
    EXPECT_EQ(mistake.out, "");
    // The message uses the fused file's own name, mygame, not tarn's.
    EXPECT_EQ(mistake.err, "mygame: --frames needs a whole number of frames greater than 0\n");
}

// The shipped program goes without tarn's symbols and debugging sections,
// unless they are asked for; without strip it goes whole, with a note.
TEST_F(FusedGameTest, TheProgramIsStrippedUnlessSymbolsAreKept)
{
    WriteGame("game.pak", "small");
    const auto sections = [](const fs::path& program) {
        // readelf --wide lists one section per line. The test checks for " .symtab " and "
        // .debug_" to tell whether symbols and debugging sections are present.
        return RunProgram("/usr/bin/readelf", {"--sections", "--wide", program.string()}).out;
    };
    ASSERT_NE(sections(TARN_BINARY).find(" .symtab "), std::string::npos) << "tarn is built with symbols";
    const TarnResult fused = Fuse({"fuse", "game.pak", "-o", "small"});
    EXPECT_EQ(fused.exitCode, 0) << fused.err;
    EXPECT_NE(fused.out.find(" stripped with game.pak"), std::string::npos) << fused.out;
    const fs::path small = folder.Path() / "small";
    EXPECT_EQ(sections(small).find(" .symtab "), std::string::npos);
    EXPECT_EQ(sections(small).find(" .debug_"), std::string::npos);
    EXPECT_EQ(RunProgram(small.string(), {"--frames", "1"}).out, "small  inside\n");

    ASSERT_EQ(Fuse({"fuse", "--keep-symbols", "game.pak", "-o", "whole"}).exitCode, 0);
    // With --keep-symbols, the program part is the whole tarn binary, byte for byte in size.
    EXPECT_EQ(fs::file_size(folder.Path() / "whole"),
              fs::file_size(TARN_BINARY) + fs::file_size(folder.Path() / "game.pak") + 16);

    // PATH=/nowhere hides the strip tool. The fuse still succeeds, warns on standard error, and
    // produces a file the same size as the --keep-symbols one.
    const TarnResult noStrip = RunProgram(TARN_PACK_BINARY, {"fuse", "game.pak", "-o", "plain"}, folder.Path().string(),
                                          {{"PATH", "/nowhere"}});
    EXPECT_EQ(noStrip.exitCode, 0) << noStrip.err;
    EXPECT_EQ(noStrip.err, "tarn-pack: strip (binutils) is not installed: the program goes in with its symbols "
                           "(install binutils, or strip it yourself, for a program several times smaller)\n");
    EXPECT_EQ(fs::file_size(folder.Path() / "plain"), fs::file_size(folder.Path() / "whole"));
    EXPECT_EQ(RunProgram((folder.Path() / "plain").string(), {"--frames", "1"}).out, "small  inside\n");
}

TEST_F(FusedGameTest, RefusesWhatCannotMakeAGame)
{
    // The first 20 bytes of a valid archive serve as a damaged archive.
    folder.Write("damaged.pak", ArchiveBuilder().Add("main.lua", "x").Build().substr(0, 20));
    folder.Write("text.txt", "not an archive");
    for (const char* archive : {"damaged.pak", "text.txt", "absent.pak"}) {
        const TarnResult r = Fuse({"fuse", "--tarn", TARN_BINARY, archive, "-o", "out"});
        EXPECT_EQ(r.exitCode, 1) << archive;
        EXPECT_NE(r.err.find("tarn-pack: "), std::string::npos) << r.err;
        // A refused archive must leave no partial output file behind.
        EXPECT_FALSE(fs::exists(folder.Path() / "out")) << archive;
    }
    WriteGame("game.pak", "x");
    EXPECT_EQ(Fuse({"fuse", "game.pak"}).exitCode, 1) << "-o is required";
    // A --tarn that does not exist is refused in the same way, and no output is written.
    EXPECT_EQ(Fuse({"fuse", "--tarn", "absent-tarn", "game.pak", "-o", "out"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "out"));
}

// A player's words never write or replace a file: the options that do, and
// the one that replaces the player's input, reach a fused program only
// through TARN_TEST_OPTIONS, which holds every option for testing it.
TEST_F(FusedGameTest, PlayersWordsNeverWriteFilesTestOptionsDo)
{
    // The game closes on its third frame, so commands that would run longer still end.
    folder.Write("game.pak",
                 ArchiveBuilder()
                     .Add("main.lua", "function Init() Tarn.Debug(#arg .. ' ' .. table.concat(arg, ',')) end\n"
                                      "local frame = 0\n"
                                      "function Update() frame = frame + 1\n"
                                      "  if frame == 3 then Tarn.Graphics:Close() end end\n"
                                      "function Draw() end\n")
                     .Build());
    ASSERT_EQ(Fuse({"fuse", "game.pak", "-o", "mygame"}).exitCode, 0);
    const std::string program = (folder.Path() / "mygame").string();
    const std::string notes = "the player's notes\n";
    folder.Write("notes.txt", notes);
    const struct {
        std::vector<std::string> words;
        const char* out;
    } typed[] = {
        {{"--record", "notes.txt", "x"}, "3 --record,notes.txt,x\n"},
        {{"--screenshot", "shot.png"}, "2 --screenshot,shot.png\n"},
        {{"--frames", "5", "--screenshot", "notes.txt"}, "2 --screenshot,notes.txt\n"},
        {{"--replay", "notes.txt", "--record", "shot.png"}, "4 --replay,notes.txt,--record,shot.png\n"},
    };
    for (const auto& c : typed) {
        // Each run must leave notes.txt as it was and create no shot.png.
        const TarnResult r = RunProgram(program, c.words, folder.Path().string());
        EXPECT_EQ(r.exitCode, 0) << c.words.front() << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadWholeFile((folder.Path() / "notes.txt").string()), notes) << c.words.front();
        EXPECT_FALSE(fs::exists(folder.Path() / "shot.png")) << c.words.front();
    }

    // The test form: options from the environment, the game's words from the command line.
    const TarnResult tested = RunProgram(
        program, {"--seed"}, folder.Path().string(),
        {{"TARN_TEST_OPTIONS", " --frames 2\t--fixed-dt 0.02 --screenshot shot.png  --record played.input "}});
    EXPECT_EQ(tested.exitCode, 0) << tested.err;
    EXPECT_EQ(tested.out, "1 --seed\n");
    // Bytes 1 to 3 of a PNG file spell "PNG", which shows a real screenshot was written.
    EXPECT_EQ(ReadWholeFile((folder.Path() / "shot.png").string()).substr(1, 3), "PNG");
    EXPECT_EQ(ReadWholeFile((folder.Path() / "played.input").string()).rfind("tarn-input 1\n", 0), 0u);

    const struct {
        const char* options;
        const char* err;
    } mistakes[] = {
        {"--dev", "mygame: TARN_TEST_OPTIONS: --dev is not an option for testing a game\n"},
        {"--frames 2 shot.png", "mygame: TARN_TEST_OPTIONS: shot.png is not an option for testing a game\n"},
        {"--record", "mygame: TARN_TEST_OPTIONS: --record needs a file name\n"},
    };
    for (const auto& c : mistakes) {
        const TarnResult r = RunProgram(program, {}, folder.Path().string(), {{"TARN_TEST_OPTIONS", c.options}});
        EXPECT_EQ(r.exitCode, 1) << c.options;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(FusedGameTest, ToolFindsTheTarnBesideIt)
{
    WriteGame("game.pak", "beside");
    // No --tarn is given here, yet the fuse succeeds and the fused game runs with its own archive.
    ASSERT_EQ(Fuse({"fuse", "game.pak", "-o", "mygame"}).exitCode, 0);
    EXPECT_EQ(RunProgram((folder.Path() / "mygame").string(), {"--frames", "1"}).out, "beside  inside\n");
}

}  // namespace
