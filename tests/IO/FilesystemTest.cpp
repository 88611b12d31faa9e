/*
 * Checks Tarn::Filesystem on real files in a scratch folder: whole-file reads, missing and empty
 * files, the exception for a path that exists but cannot be opened, and directory listings. Each
 * test makes its files through TempFolder and hands Filesystem absolute paths built by At.
 */
#include "Core/Exceptions.h"
#include "IO/Filesystem.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Tarn::File;
using Tarn::Filesystem;

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class FilesystemTest : public ::testing::Test {
protected:
    // At("") names the scratch folder itself, which the listing test lists.
    std::string At(const std::string& relative) const { return (folder.Path() / relative).string(); }

    TempFolder folder;
    Filesystem files;
};

TEST_F(FilesystemTest, OpenReadsWholeDiskFiles)
{
    // The explicit length keeps the embedded zero; without it the string would stop after "a".
    const std::string bytes("a\0b\xff", 4);
    folder.Write("data/blob.bin", bytes);
    const File file = files.Open(At("data/blob.bin"));
    EXPECT_TRUE(file.IsValid());
    EXPECT_EQ(file.name, At("data/blob.bin"));
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(std::string(file.data.begin(), file.data.end()), bytes);
}

TEST_F(FilesystemTest, MissingAndEmptyFilesAreNotValid)
{
    const File missing = files.Open(At("nope.png"));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.name, "");
    EXPECT_FALSE(files.Exists(At("nope.png")));
    EXPECT_FALSE(files.Exists(""));

    // An empty file exists yet opens as not valid, so IsValid alone cannot tell it from a missing
    // one.
    folder.Write("empty.txt", "");
    EXPECT_TRUE(files.Exists(At("empty.txt")));
    EXPECT_FALSE(files.Open(At("empty.txt")).IsValid());
}

TEST_F(FilesystemTest, UnreadablePathsRaise)
{
    std::filesystem::create_directories(At("folder"));
    try {
        files.Open(At("folder"));
        FAIL() << "opening a folder must raise";
    } catch (const Tarn::TarnException& e) {
        EXPECT_EQ(std::string(e.what()), "File exists but can't be opened : " + At("folder"));
        EXPECT_EQ(e.GetFile(), "IO/Filesystem");
    }
}

TEST_F(FilesystemTest, ListingsSplitFilesAndFolders)
{
    folder.Write("a.lua", "x");
    folder.Write(".hidden", "x");
    folder.Write("sub/b.lua", "x");
    folder.Write(".git/c", "x");
    // Files starting with a dot are listed, but the folder ".git" is left out while "sub" is kept;
    // listing order is not fixed, so GetFiles goes through Sorted.
    EXPECT_EQ(Sorted(files.GetFiles(At(""))), (std::vector<std::string>{".hidden", "a.lua"}));
    EXPECT_EQ(files.GetFolders(At("")), (std::vector<std::string>{"sub"}));
    EXPECT_TRUE(files.GetFiles(At("absent")).empty());
    EXPECT_TRUE(files.GetFolders(At("absent")).empty());
    // A missing folder lists as empty; a file in place of a folder raises std::filesystem's own
    // error.
    EXPECT_THROW(files.GetFiles(At("a.lua")), std::filesystem::filesystem_error);
}

}  // namespace
