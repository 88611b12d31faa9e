/*
 * Checks the two ways a game archive is found. IsArchiveFile accepts a file that is an archive
 * from its first byte. FindAppendedArchive reads the trailer that EncodeTrailer makes after a
 * program and its archive, and returns the archive's start offset. Archive is then opened at that
 * offset to show that entry offsets count from there. Each case is written under the same file
 * name in the fixture's temporary folder, and the test passes the returned path as a string.
 */
#include "ArchiveLocator.h"
#include "Archive.h"
#include "Support/ArchiveBuilder.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Tarn::ArchiveLocator;

class ArchiveLocatorTest : public ::testing::Test {
protected:
    // Every case uses the name "file", so one test's cases keep no separate copies on disk.
    std::string Write(const std::string& bytes) { return folder.Write("file", bytes).string(); }

    TempFolder folder;
};

TEST_F(ArchiveLocatorTest, TellsArchivesFromOtherFiles)
{
    const struct {
        const char* what;
        std::string bytes;
        bool archive;
    } cases[] = {
        {"TARN archive", ArchiveBuilder("TARN").Add("main.lua", "x").Build(), true},
        {"PACK archive", ArchiveBuilder("PACK").Build(), true},
        {"a script that begins like one", "TARN = 1\nfunction Init() end\n", false},
        {"a directory past the end", ArchiveBuilder().Add("a", "x").Build().substr(0, 20), false},
        {"only a signature", "TARN", false},
        {"empty", "", false},
    };
    // A signature on its own, or a header whose directory lies beyond a 20-byte cut, is not
    // enough; the directory must be there too.
    for (const auto& c : cases) EXPECT_EQ(IsArchiveFile(Write(c.bytes)), c.archive) << c.what;
    EXPECT_FALSE(IsArchiveFile((folder.Path() / "absent").string()));
    // A folder answers false rather than raising.
    EXPECT_FALSE(IsArchiveFile(folder.Path().string())) << "a folder";
}

TEST_F(ArchiveLocatorTest, FindsAnArchiveAppendedToAProgram)
{
    const std::string program = "\x7f"
                                "ELF pretend program bytes";
    const std::string archive = ArchiveBuilder().Add("main.lua", "fused").Add("b.txt", "bee").Build();
    // Layout: program bytes, then the archive, then a trailer recording the program's length as
    // the archive's start.
    const std::string path = Write(program + archive + EncodeTrailer(program.size()));
    ASSERT_EQ(FindAppendedArchive(path), program.size());

    // Its offsets count from its own start.
    Tarn::Archive reader(path, program.size());
    ASSERT_EQ(reader.GetEntryCount(), 2);
    // Lookup folds case, so "B.TXT" finds the entry added as "b.txt".
    const Tarn::File file = reader.ReadEntry(reader.Find("B.TXT"));
    EXPECT_EQ(std::string(file.data.begin(), file.data.end()), "bee");
    // The size counts from the archive's start to the end of the file, so the trailer is included
    // and the program is not.
    EXPECT_EQ(reader.GetFileSize(), archive.size() + trailerSize);
}

TEST_F(ArchiveLocatorTest, IgnoresTrailersThatPointAtNoArchive)
{
    const std::string archive = ArchiveBuilder().Add("main.lua", "x").Build();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no trailer", "program" + archive},
        {"a start past the end", "program" + archive + EncodeTrailer(1u << 30)},
        {"a start at the trailer", "program" + EncodeTrailer(7)},
        {"a start in the program", "program" + archive + EncodeTrailer(2)},
        {"a huge start", "program" + archive + EncodeTrailer(~0ull)},
        {"only a trailer's mark", "TARNGAME"},
        {"a plain archive", archive},
    };
    // A trailer pointing past the end, at itself, into the program, or near 2^64 must be rejected,
    // not followed.
    for (const auto& c : cases) EXPECT_EQ(FindAppendedArchive(Write(c.bytes)), std::nullopt) << c.what;
    EXPECT_EQ(FindAppendedArchive((folder.Path() / "absent").string()), std::nullopt);
}

TEST_F(ArchiveLocatorTest, ReadsFromItsStartAndRejectsAStartPastTheEnd)
{
    const std::string archive = ArchiveBuilder().Add("a.txt", "abc").Build();
    const std::string path = Write("prefix" + archive);
    // Offset 6 skips the six bytes of "prefix".
    Tarn::Archive reader(path, 6);
    ASSERT_EQ(reader.GetEntryCount(), 1);
    EXPECT_EQ(reader.ReadEntry(0).data.size(), 3u);
    ::testing::internal::CaptureStderr();
    // A start past the end is reported once on stderr and leaves an archive with no entries.
    Tarn::Archive beyond(path, 1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid archive\n");
    EXPECT_EQ(beyond.GetEntryCount(), 0);
}

}  // namespace
