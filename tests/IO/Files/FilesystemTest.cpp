/*
 * Tests Filesystem, which opens a path from disk first and then from added archives in the order
 * they were added, and lists a folder's files and subfolders from both sources. FilesystemTest
 * works in a temporary folder on disk only; FilesystemArchiveTest adds archives built by
 * ArchiveBuilder to the same Filesystem. Pipes, self-linking symlinks, paths with zero bytes and
 * over-long paths must load as missing without blocking. A path that exists but cannot be read
 * raises a TarnException. Open descriptors are counted to show that adding one archive many times
 * keeps a single copy.
 */
#include "Filesystem.h"
#include "Exceptions.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

using Tarn::File;
using Tarn::Filesystem;

// Disk listings come in directory order, which is not fixed, so they are sorted before comparing.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class FilesystemTest : public ::testing::Test {
protected:
    // At("") gives the temporary folder itself with a trailing separator.
    std::string At(const std::string& relative) const { return (folder.Path() / relative).string(); }

    TempFolder folder;
    Filesystem files;
};

TEST_F(FilesystemTest, OpenReadsWholeDiskFiles)
{
    const std::string bytes("a\0b\xff", 4);
    folder.Write("data/blob.bin", bytes);
    const File file = files.Open(At("data/blob.bin"));
    EXPECT_TRUE(file.IsValid());
    // A disk file keeps the path it was opened with as its name.
    EXPECT_EQ(file.name, At("data/blob.bin"));
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(std::string(file.data.begin(), file.data.end()), bytes);
}

TEST_F(FilesystemTest, MissingAndEmptyFilesAreNotValid)
{
    const File missing = files.Open(At("nope.png"));
    // A missing file gives an invalid File with no name.
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.name, "");
    EXPECT_FALSE(files.Exists(At("nope.png")));
    EXPECT_FALSE(files.Exists(""));

    folder.Write("empty.txt", "");
    EXPECT_TRUE(files.Exists(At("empty.txt")));
    // An empty file Exists yet does not open as valid.
    EXPECT_FALSE(files.Open(At("empty.txt")).IsValid());
}

TEST_F(FilesystemTest, UnreadablePathsRaise)
{
    std::filesystem::create_directories(At("folder"));
    try {
        // A folder exists but cannot be read as a file, so Open raises instead of answering
        // missing.
        files.Open(At("folder"));
        FAIL() << "opening a folder must raise";
    } catch (const Tarn::TarnException& e) {
        EXPECT_EQ(std::string(e.what()), "File exists but can't be opened : " + At("folder"));
        // GetFile gives the area that raised, not the path.
        EXPECT_EQ(e.GetFile(), "IO/Filesystem");
    }
}

TEST_F(FilesystemTest, ListingsSplitFilesAndFolders)
{
    folder.Write("a.lua", "x");
    folder.Write(".hidden", "x");
    folder.Write("sub/b.lua", "x");
    folder.Write(".git/c", "x");
    // Hidden files are listed, but the hidden folder .git is not, and its file stays out of the
    // file list.
    EXPECT_EQ(Sorted(files.GetFiles(At(""))), (std::vector<std::string>{".hidden", "a.lua"}));
    EXPECT_EQ(files.GetFolders(At("")), (std::vector<std::string>{"sub"}));
    EXPECT_TRUE(files.GetFiles(At("absent")).empty());
    EXPECT_TRUE(files.GetFolders(At("absent")).empty());
    // A path that exists but is not a folder throws the std::filesystem error, unlike an absent
    // folder, which lists nothing.
    EXPECT_THROW(files.GetFiles(At("a.lua")), std::filesystem::filesystem_error);
}

// Paths that name no data file load like missing files, without waiting.
TEST_F(FilesystemTest, SpecialPathsAnswerAsMissing)
{
    folder.Write("a.png", "picture");
    // A POSIX named pipe.
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("loop", At("loop"));
    std::filesystem::create_symlink("pipe", At("to-pipe"));
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {At("pipe"), true},  // a named pipe: opening it would wait for a writer
        {At("to-pipe"), true},
        {At("loop"), false},  // a link to itself
        {At("a.png") + std::string("\0.txt", 5), false},
        {std::string("\0", 1) + At("a.png"), false},
        {At(std::string(5000, 'x')), false},  // longer than a path may be
    };
    // Every special path opens as invalid; Exists is true only where something stands at the path
    // (a pipe or a link to one), and false for the loop, a zero byte or an over-long path.
    for (const auto& c : cases) {
        EXPECT_FALSE(files.Open(c.path).IsValid()) << c.path;
        EXPECT_EQ(files.Exists(c.path), c.exists) << c.path;
    }
    // A normal file beside them still opens.
    EXPECT_TRUE(files.Open(At("a.png")).IsValid());
}

TEST_F(FilesystemTest, ListingsSkipEntriesThatCannotBeRead)
{
    folder.Write("a.lua", "x");
    folder.Write("sub/b.lua", "x");
    std::filesystem::create_symlink("loop", At("loop"));
    std::filesystem::create_symlink("absent", At("dangling"));
    std::filesystem::create_symlink("sub", At("sub-link"));
    // The loop and the dangling link are left out of both lists; a link to a folder is listed as a
    // folder.
    EXPECT_EQ(Sorted(files.GetFiles(At(""))), (std::vector<std::string>{"a.lua"}));
    EXPECT_EQ(Sorted(files.GetFolders(At(""))), (std::vector<std::string>{"sub", "sub-link"}));
    // A path with a zero byte lists nothing instead of throwing.
    EXPECT_TRUE(files.GetFiles(At("a.lua") + std::string("\0", 1)).empty());
}

}  // namespace

#include "Support/ArchiveBuilder.h"

namespace {

class FilesystemArchiveTest : public FilesystemTest {
protected:
    // Writes the built archive into the temporary folder and adds it by path.
    void AddArchive(const std::string& name, const ArchiveBuilder& builder)
    {
        files.AddArchive(folder.Write(name, builder.Build()).string());
    }
    static std::string Text(const File& file) { return std::string(file.data.begin(), file.data.end()); }
};

TEST_F(FilesystemArchiveTest, DiskFirstThenArchivesInOrder)
{
    const std::string onDisk = folder.Write("shared.txt", "disk").string();
    // An archive entry with the disk file's full path: the disk copy must win.
    AddArchive("one.pak", ArchiveBuilder().Add(onDisk, "archive").Add("zz-tarn/both.txt", "one"));
    AddArchive("two.pak", ArchiveBuilder().Add("zz-tarn/BOTH.txt", "two").Add("zz-tarn/only2.txt", "2"));

    const File disk = files.Open(onDisk);
    EXPECT_EQ(Text(disk), "disk");
    EXPECT_EQ(disk.name, onDisk);
    // Both archives have this name, differing in case; the one added first wins.
    EXPECT_EQ(Text(files.Open("zz-tarn/both.txt")), "one");
    EXPECT_EQ(Text(files.Open("zz-tarn/only2.txt")), "2");

    const File folded = files.Open("ZZ-TARN/Both.TXT");
    // A folded lookup returns the name as stored in the archive.
    EXPECT_EQ(folded.name, "zz-tarn/both.txt");
    EXPECT_FALSE(files.Open("zz-tarn\\both.txt").IsValid());
    EXPECT_TRUE(files.Exists("zz-tarn/ONLY2.txt"));
    // A folder path is not a file, so it does not Exist.
    EXPECT_FALSE(files.Exists("zz-tarn/"));
}

TEST_F(FilesystemArchiveTest, MissingArchiveChangesNothing)
{
    ::testing::internal::CaptureStderr();
    // A missing archive is reported and not kept; archives added later still work.
    files.AddArchive(At("absent.pak"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid archive\n");
    AddArchive("later.pak", ArchiveBuilder().Add("zz-tarn/x", "x"));
    EXPECT_TRUE(files.Exists("zz-tarn/x"));
    EXPECT_FALSE(files.Exists("zz-tarn/y"));
}

TEST_F(FilesystemArchiveTest, PipesAreNotArchives)
{
    ASSERT_EQ(mkfifo(At("pipe.pak").c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    // A pipe would block a read, so it is refused at once with the same message.
    files.AddArchive(At("pipe.pak"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid archive\n");
}

// Open descriptors of this process.
int OpenDescriptors()
{
    int count = 0;
    // Linux lists each open descriptor of this process in /proc/self/fd; the iterator's own
    // descriptor is counted both before and after, so it cancels out.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(FilesystemArchiveTest, AddingTheSameFileAgainChangesNothing)
{
    const std::string path = folder.Write("same.pak", ArchiveBuilder().Add("zz-tarn/x", "x").Build()).string();
    folder.Write("sub/link-target", "");
    const int before = OpenDescriptors();
    // 300 additions of one path must not keep 300 files open.
    for (int i = 0; i < 300; ++i) files.AddArchive(path);
    // The same file reached through sub/.. must be recognised as well.
    files.AddArchive(folder.Path().string() + "/sub/../same.pak");  // another name, the same file
    EXPECT_LE(OpenDescriptors(), before + 1);
    // Its entries appear once in listings, not once per addition.
    EXPECT_EQ(files.GetFiles("zz-tarn/"), std::vector<std::string>{"x"}) << "listed once";
    EXPECT_TRUE(files.Open("zz-tarn/x").IsValid());

    // A file replaced under the same name is read anew.
    folder.Write("same.pak", ArchiveBuilder().Add("zz-tarn/new", "new one").Build());
    // The path alone does not decide sameness: after new contents this call must pick up
    // zz-tarn/new.
    files.AddArchive(path);
    EXPECT_TRUE(files.Exists("zz-tarn/new"));
}

TEST_F(FilesystemArchiveTest, ListingsUseACaseSensitivePrefix)
{
    AddArchive("a.pak", ArchiveBuilder()
                            .Add("data/")
                            .Add("data/a.png", "a")
                            .Add("data/sub/")
                            .Add("data/sub/deep.png", "d")
                            .Add("Data/upper.png", "u")
                            .Add("data\\win\\")
                            .Add("top.txt", "t"));
    AddArchive("b.pak", ArchiveBuilder().Add("data/a.png", "again"));

    // Listings take every entry whose name starts with the prefix, case-sensitively and in archive
    // order, and keep duplicates: the second a.png comes from b.pak. A deeper file such as
    // data/sub/deep.png is listed by its last part.
    EXPECT_EQ(files.GetFiles("data/"), (std::vector<std::string>{"a.png", "deep.png", "a.png"}));
    // The folder entry itself matches its own prefix; a backslash is not a folder separator.
    EXPECT_EQ(files.GetFolders("data/"), (std::vector<std::string>{"data", "sub"}));
    // Folder entries drop their trailing separator and keep the part after the last '/'; with no
    // '/' the whole "data\\win" remains.
    EXPECT_EQ(files.GetFolders("data\\"), (std::vector<std::string>{"data\\win"}));
    EXPECT_EQ(files.GetFiles("Data/"), (std::vector<std::string>{"upper.png"}));
    // An empty prefix matches every entry, archive by archive.
    EXPECT_EQ(files.GetFiles(""), (std::vector<std::string>{"a.png", "deep.png", "upper.png", "top.txt", "a.png"}));
    EXPECT_EQ(files.GetFolders(""), (std::vector<std::string>{"data", "sub", "data\\win"}));
    EXPECT_TRUE(files.GetFiles("nothing/").empty());
}

TEST_F(FilesystemArchiveTest, DiskListingComesFirst)
{
    folder.Write("game/disk.lua", "x");
    const std::string prefix = At("game/");
    AddArchive("a.pak", ArchiveBuilder().Add(prefix + "packed.lua", "y").Add(prefix + "levels/"));
    EXPECT_EQ(files.GetFiles(prefix), (std::vector<std::string>{"disk.lua", "packed.lua"}));
    // The archive's folder entry levels/ is listed, while the disk folder game/ has no subfolders
    // of its own.
    EXPECT_EQ(files.GetFolders(prefix), (std::vector<std::string>{"levels"}));
}

}  // namespace
