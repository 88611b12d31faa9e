/*
 * Exercises the packer's Create, Extract and Verify directly, and the tarn-pack program through
 * RunProgram. The fixture gives each test a fresh TempFolder holding a small game: main.lua, a gfx
 * folder with one seven-byte and one empty file, and an empty sounds folder. ArchiveBuilder makes
 * the hostile or damaged archives. Results are checked by reading archives back with
 * Tarn::Archive, comparing bytes and comparing folder listings. Refusal tests also check that
 * existing files keep their contents and that no leftover outputs appear.
 */
#include "Packer.h"
#include "Archive.h"
#include "Support/ArchiveBuilder.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace Tarn::Pack;

// Lists every file and folder below folder, relative and with forward slashes. The list is sorted
// so that the order of directory iteration cannot make equal trees look different.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

class PackerTest : public ::testing::Test {
protected:
    PackerTest()
    {
        work.Write("game/main.lua", "function Init() end");
        work.Write("game/gfx/hero.png", std::string("\x89PNG\0\1\2", 7));
        work.Write("game/gfx/empty.bin", "");
        fs::create_directories(work.Path() / "game/sounds");
    }
    fs::path At(const std::string& relative) const { return work.Path() / relative; }

    TempFolder work;
};

TEST_F(PackerTest, RoundTripKeepsEveryByte)
{
    // Create returns the number of entries. With the second option on, the two folders are stored
    // as well as the three files, 3 + 2 = 5. With default options, as for self.pak below, only the
    // 3 files count. The first option is the four-byte signature checked on the next line.
    EXPECT_EQ(Create(At("game"), At("game.pak"), {"PACK", true}), 5);
    EXPECT_EQ(ReadWholeFile(At("game.pak")).substr(0, 4), "PACK");
    EXPECT_TRUE(Verify(At("game.pak")).empty());

    Tarn::Archive archive(At("game.pak").string());
    std::vector<std::string> stored;
    for (int i = 0; i < archive.GetEntryCount(); ++i) stored.emplace_back(archive.GetEntryName(i));
    // Entries are stored in sorted path order, and folder entries end in a slash. This is how the
    // empty sounds folder is kept.
    EXPECT_EQ(stored, (std::vector<std::string>{"gfx/", "gfx/empty.bin", "gfx/hero.png", "main.lua", "sounds/"}));

    EXPECT_EQ(Extract(At("game.pak"), At("out"), false), 5);
    // Equal listings show that the empty sounds folder is recreated from its entry.
    EXPECT_EQ(Names(At("out")), Names(At("game")));
    for (const char* file : {"main.lua", "gfx/hero.png", "gfx/empty.bin"})
        EXPECT_EQ(ReadWholeFile(At("out") / file), ReadWholeFile(At("game") / file)) << file;
}

TEST_F(PackerTest, SameFolderSameBytes)
{
    Create(At("game"), At("a.pak"), {});
    Create(At("game"), At("b.pak"), {});
    // Two packs of the same folder must be byte-identical, and default options write the TARN
    // signature.
    EXPECT_EQ(ReadWholeFile(At("a.pak")), ReadWholeFile(At("b.pak")));
    EXPECT_EQ(ReadWholeFile(At("a.pak")).substr(0, 4), "TARN");
    // Packing into the folder itself does not pack the archive.
    EXPECT_EQ(Create(At("game"), At("game/self.pak"), {}), 3);
    // On the second run self.pak already sits in the folder. It is still left out, so the count
    // stays 3.
    EXPECT_EQ(Create(At("game"), At("game/self.pak"), {}), 3);
}

TEST_F(PackerTest, RefusalsLeaveNothingBehind)
{
    // A file name of 57 characters is refused.
    work.Write("long/" + std::string(57, 'x'), "x");
    EXPECT_THROW(Create(At("long"), At("long.pak"), {}), PackError);
    EXPECT_THROW(Create(At("game"), At("bad.pak"), {"ZIP!", false}), PackError);
    EXPECT_THROW(Create(At("absent"), At("absent.pak"), {}), PackError);
    fs::create_symlink(At("nowhere"), At("game/broken"));
    EXPECT_THROW(Create(At("game"), At("broken.pak"), {}), PackError);
    // Only the top level is scanned. The folders there have no extension, so any leftover .pak
    // fails the check.
    for (const auto& entry : fs::directory_iterator(work.Path()))
        EXPECT_EQ(entry.path().extension(), "") << entry.path() << " was left behind";
}

TEST_F(PackerTest, ExtractionStaysInsideTheTarget)
{
    // Names that climb out with .., that start at the root, or that do either with backslashes are
    // all refused.
    for (const char* name : {"../escape.txt", "/etc/tarn-test", "a/../../b", "..\\x", "\\abs"}) {
        work.Write("evil.pak", ArchiveBuilder().Add("fine.txt", "ok").Add(name, "evil").Build());
        EXPECT_THROW(Extract(At("evil.pak"), At("target"), true), PackError) << name;
        // fine.txt comes before the bad name in each archive. Its absence shows that every name is
        // checked before anything is written.
        EXPECT_FALSE(fs::exists(At("target/fine.txt"))) << "checks run before anything is written";
    }
    // A symbolic link inside the target must not carry files outside it.
    fs::create_directories(At("target"));
    fs::create_directories(At("outside"));
    // target/link points to outside, so writing link/x.txt through it would put a file outside the
    // target.
    fs::create_directory_symlink(At("outside"), At("target/link"));
    work.Write("link.pak", ArchiveBuilder().Add("link/x.txt", "evil").Build());
    EXPECT_THROW(Extract(At("link.pak"), At("target"), true), PackError);
    EXPECT_FALSE(fs::exists(At("outside/x.txt")));
}

TEST_F(PackerTest, ExistingFilesNeedForce)
{
    Create(At("game"), At("game.pak"), {});
    work.Write("out/main.lua", "mine");
    EXPECT_THROW(Extract(At("game.pak"), At("out"), false), PackError);
    // The refusal leaves the existing file untouched. With force, it is replaced by the archived
    // contents.
    EXPECT_EQ(ReadWholeFile(At("out/main.lua")), "mine");
    Extract(At("game.pak"), At("out"), true);
    EXPECT_EQ(ReadWholeFile(At("out/main.lua")), "function Init() end");
}

// Through the real tool: a named pipe, a link to one, a folder, and the
// archive or the program named as the output are refused and left as they
// were; nothing is left beside them.
TEST_F(PackerTest, OutputsThatAreNoRegularFileOrAnInputAreRefused)
{
    // The tool runs with the work folder as its working directory, so every relative name resolves
    // there.
    const std::string root = work.Path().string();
    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"create", "game.pak", "game"}, root).exitCode, 0);
    const std::string archive = ReadWholeFile(At("game.pak"));
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", At("link-to-pipe"));
    fs::create_directories(At("folder"));
    // A copy of the tool serves as the --tarn input of fuse. This lets outputs equal to an input
    // be tested without touching the built tool.
    fs::copy_file(TARN_PACK_BINARY, At("program"));
    const std::string program = ReadWholeFile(At("program"));
    const std::vector<std::vector<std::string>> commands = {
        {"create", "pipe", "game"},
        {"create", "link-to-pipe", "game"},
        {"create", "folder", "game"},
        {"fuse", "game.pak", "--tarn", "program", "-o", "pipe"},
        {"fuse", "game.pak", "--tarn", "program", "-o", "game.pak"},
        {"fuse", "game.pak", "--tarn", "program", "-o", "./program"},
    };
    for (const auto& command : commands) {
        const TarnResult result = RunProgram(TARN_PACK_BINARY, command, root);
        EXPECT_EQ(result.exitCode, 1) << command[0] << " " << command.back() << "\n" << result.out;
        EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(fs::is_fifo(At("pipe")));
    EXPECT_TRUE(fs::is_symlink(At("link-to-pipe")));
    EXPECT_TRUE(fs::is_directory(At("folder")));
    EXPECT_EQ(ReadWholeFile(At("game.pak")), archive);
    EXPECT_EQ(ReadWholeFile(At("program")), program);
    // The recursive listing of work holds the game folder's 5 paths plus game itself, game.pak,
    // pipe, link-to-pipe, folder and program: 5 + 6 = 11. Any temporary file left beside an output
    // would raise the count.
    EXPECT_EQ(Names(work.Path()).size(), Names(At("game")).size() + 6) << "temporary files were left behind";

    // The archive holding an entry of its own name, extracted beside itself.
    work.Write("self/self.pak", ArchiveBuilder().Add("self.pak", "not the archive").Build());
    const std::string self = ReadWholeFile(At("self/self.pak"));
    // Extracting would write self.pak over the archive being read. Even with force this is
    // refused, and the archive keeps its bytes.
    EXPECT_THROW(Extract(At("self/self.pak"), At("self"), true), PackError);
    EXPECT_EQ(ReadWholeFile(At("self/self.pak")), self);
}

// The engine reads the first of entries with one name (lookups ignore the
// case of A-Z): extracting writes that one, not a later one over it.
TEST_F(PackerTest, ExtractWritesTheEntryTheEngineReads)
{
    work.Write(
        "twice.pak",
        ArchiveBuilder().Add("a.txt", "first").Add("b.txt", "b").Add("a.txt", "second").Add("A.TXT", "third").Build());
    // The archive holds a.txt, b.txt, a.txt again and A.TXT. Only the first a.txt and b.txt are
    // written, so the count is 2 and a.txt holds "first".
    EXPECT_EQ(Extract(At("twice.pak"), At("out"), false), 2);
    EXPECT_EQ(Names(At("out")), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(ReadWholeFile(At("out/a.txt")), "first");
}

TEST_F(PackerTest, VerifyFindsDamage)
{
    ArchiveBuilder builder;
    builder.Add("a", "1234").Add("b", "5678");
    std::string bytes = builder.Build(130);
    // Bytes 60 to 63 after the directory's start are overwritten. Verify must then report, in this
    // order, the multiple-of-64 problem and that 'a' runs past the end, and Extract must refuse
    // the file.
    bytes.replace(builder.DirectoryOffset() + 60, 4, std::string("\xFF\x00\x00\x00", 4));
    work.Write("damaged.pak", bytes);
    const std::vector<std::string> problems = Verify(At("damaged.pak"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("not a multiple of 64"), std::string::npos);
    EXPECT_NE(problems[1].find("'a' runs past the end"), std::string::npos);
    EXPECT_THROW(Extract(At("damaged.pak"), At("out"), false), PackError);

    // Keeping only 10 bytes past the directory's first 64 leaves room for 1 of the 2 entries the
    // archive announces.
    bytes.resize(builder.DirectoryOffset() + 64 + 10);
    work.Write("cut.pak", bytes);
    const std::vector<std::string> cut = Verify(At("cut.pak"));
    EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](const std::string& problem) {
        return problem.find("announces 2 entries but only 1") != std::string::npos;
    }));
}

TEST_F(PackerTest, CommandLine)
{
    const std::string root = work.Path().string();
    EXPECT_EQ(RunProgram(TARN_PACK_BINARY, {"create", "--folders", "game.pak", "game"}, root).exitCode, 0);
    const TarnResult list = RunProgram(TARN_PACK_BINARY, {"list", "game.pak"}, root);
    // Each listed line gives data offset, size and name. Data starts at 12, hero.png's 7 bytes end
    // at 19 where main.lua starts, and its 19 bytes end at 38, where the empty sounds/ points.
    // --folders is what makes the folder entries appear.
    EXPECT_EQ(list.out, "12\t0\tgfx/\n12\t0\tgfx/empty.bin\n12\t7\tgfx/hero.png\n19\t19\tmain.lua\n38\t0\tsounds/\n");
    EXPECT_EQ(RunProgram(TARN_PACK_BINARY, {"verify", "game.pak"}, root).out, "game.pak: ok\n");
    EXPECT_EQ(RunProgram(TARN_PACK_BINARY, {"extract", "game.pak", "copy"}, root).exitCode, 0);
    // A second extraction into the same folder is refused, and the message points to --force.
    const TarnResult again = RunProgram(TARN_PACK_BINARY, {"extract", "game.pak", "copy"}, root);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos);
    EXPECT_EQ(RunProgram(TARN_PACK_BINARY, {"--help"}, root).exitCode, 0);
    // A script given in place of an archive fails with exit code 1.
    EXPECT_EQ(RunProgram(TARN_PACK_BINARY, {"list", "main.lua"}, root + "/game").exitCode, 1);
}

TEST_F(PackerTest, BadArchiveGetsOneMessage)
{
    const std::string root = work.Path().string();
    // Each command is given main.lua as the archive, and extract also gets a target folder. Each
    // must print exactly one line to standard error, and that line must not contain the text
    // "Invalid archive".
    for (const char* command : {"list", "extract", "verify"}) {
        std::vector<std::string> arguments = {command, "main.lua"};
        if (std::string(command) == "extract") arguments.push_back("copy");
        const TarnResult result = RunProgram(TARN_PACK_BINARY, arguments, root + "/game");
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << command << ": " << result.err;
        EXPECT_EQ(result.err.find("Invalid archive"), std::string::npos) << command;
    }
}

}  // namespace
