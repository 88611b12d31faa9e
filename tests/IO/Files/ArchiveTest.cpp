/*
 * Tests Archive, the reader of PACK and TARN archives, on files made by ArchiveBuilder and then
 * corrupted byte by byte. Load writes the bytes to a temporary file, constructs an Archive on it
 * and keeps what the constructor printed to std::cerr in `complaints`, so each test checks both
 * the entries and the messages. Covered are the signature check, lookup that folds only ASCII
 * letters, names filling the whole 56-byte field, empty and folder entries, and corrupt sizes or
 * offsets that must give empty files instead of reads outside the file.
 */
#include "Archive.h"
#include "ArchiveFormat.h"
#include "Support/ArchiveBuilder.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tarn::Archive;
using Tarn::File;

class ArchiveTest : public ::testing::Test {
protected:
    // Loads bytes as an archive; `complaints` gets what it wrote to std::cerr.
    std::unique_ptr<Archive> Load(const std::string& bytes)
    {
        // Every Load reuses the name test.pak.
        const std::string path = folder.Write("test.pak", bytes).string();
        ::testing::internal::CaptureStderr();
        // The capture encloses only the constructor, so messages from later calls are not counted.
        auto archive = std::make_unique<Archive>(path);
        complaints = ::testing::internal::GetCapturedStderr();
        return archive;
    }

    static std::string Text(const File& file) { return std::string(file.data.begin(), file.data.end()); }

    TempFolder folder;
    std::string complaints;
};

TEST_F(ArchiveTest, AcceptsBothSignaturesOnly)
{
    for (const char* signature : {"PACK", "TARN"}) {
        auto archive = Load(ArchiveBuilder(signature).Add("a.txt", "hello").Build());
        EXPECT_EQ(complaints, "") << signature;
        ASSERT_EQ(archive->GetEntryCount(), 1);
        EXPECT_EQ(Text(archive->ReadEntry(0)), "hello");
    }
    // Signatures compare exactly: lowercase "pack", another four letters, three bytes or no bytes
    // all fail.
    for (const std::string& bytes :
         {ArchiveBuilder("pack").Add("a.txt", "x").Build(), ArchiveBuilder("ZIP!").Add("a.txt", "x").Build(),
          std::string("PAC"), std::string()}) {
        auto archive = Load(bytes);
        EXPECT_EQ(complaints, "Invalid archive\n");
        EXPECT_EQ(archive->GetEntryCount(), 0);
        // On an invalid archive Find answers -1 rather than raising.
        EXPECT_EQ(archive->Find("a.txt"), -1);
    }
}

TEST_F(ArchiveTest, MissingFileIsInvalidOnce)
{
    ::testing::internal::CaptureStderr();
    Archive archive((folder.Path() / "absent.pak").string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid archive\n");
    EXPECT_EQ(archive.GetEntryCount(), 0);
    // Reading an index that has no entry gives a File that is not valid.
    EXPECT_FALSE(archive.ReadEntry(0).IsValid());
}

TEST_F(ArchiveTest, DirectoryRemainderIsIgnored)
{
    // With 130 as the directory length only two whole 64-byte entries fit (128 bytes); the two
    // bytes left over are not read as a third entry.
    auto archive = Load(ArchiveBuilder().Add("a", "1").Add("b", "2").Add("c", "3").Build(130));
    EXPECT_EQ(archive->GetEntryCount(), 2);
    EXPECT_EQ(archive->Find("c"), -1);
}

TEST_F(ArchiveTest, NamesOfAllFiftySixBytes)
{
    const std::string longName(56, 'n');
    auto archive = Load(ArchiveBuilder().Add(longName, "long").Add("short", "s").Build());
    // A name filling all 56 bytes has no room for a terminating zero and must still come back
    // whole.
    EXPECT_EQ(archive->GetEntryName(0), longName);
    EXPECT_EQ(archive->GetEntryName(1), "short");
    // Indexes out of range, above or below, give an empty name.
    EXPECT_EQ(archive->GetEntryName(2), "");
    EXPECT_EQ(archive->GetEntryName(-1), "");
    EXPECT_EQ(archive->Find(longName), 0);
}

TEST_F(ArchiveTest, LookupFoldsOnlyAsciiLetters)
{
    auto archive = Load(ArchiveBuilder()
                            .Add("data/Hero.png", "first")
                            .Add("DATA/hero.PNG", "second")
                            .Add("gfx\\x.png", "backslash")
                            .Add("\xC9t\xC9.txt", "latin1")
                            .Build());
    // With two entries equal after folding, the one added first (index 0) is found.
    EXPECT_EQ(archive->Find("data/hero.png"), 0);
    EXPECT_EQ(archive->Find("DATA/HERO.PNG"), 0);
    // '/' and '\\' are different bytes and are never treated as the same.
    EXPECT_EQ(archive->Find("data\\hero.png"), -1);
    EXPECT_EQ(archive->Find("gfx/x.png"), -1);
    EXPECT_EQ(archive->Find("GFX\\X.PNG"), 2);
    EXPECT_EQ(archive->Find("\xC9T\xC9.TXT"), 3);
    // Bytes above 127 are not folded, so a name that differs only in such a byte does not match.
    EXPECT_EQ(archive->Find("\xE9t\xE9.txt"), -1);
    EXPECT_EQ(archive->Find("data/hero.pn"), -1);
    EXPECT_EQ(archive->Find(""), -1);
    const File file = archive->ReadEntry(archive->Find("DATA/HERO.PNG"));
    // The File keeps the name as stored, not as it was asked for.
    EXPECT_EQ(file.name, "data/Hero.png");
    EXPECT_EQ(Text(file), "first");
}

// Every byte value, at the start of a name and past its first eight bytes
// (names are hashed eight bytes at a time): only A-Z and a-z meet.
TEST_F(ArchiveTest, FoldingHoldsForEveryByteInEveryPlace)
{
    // Puts `byte` at `place` and keeps 1 to 3 bytes after the place's start; e.g. place 8 gives 8
    // + 1 + 2 = 11 bytes and place 13 gives 13 + 1 + 1 = 15, so names end at different points of
    // an eight-byte group.
    const auto name = [](std::size_t place, int byte) {
        std::string text = "0123456789abcdefghij";
        text[place] = static_cast<char>(byte);
        return text.substr(0, place + 1 + (place % 3));
    };
    const std::size_t places[] = {0, 7, 8, 13};
    ArchiveBuilder builder;
    for (std::size_t place : places)
        for (int byte = 1; byte < 256; ++byte) builder.Add(name(place, byte), "");
    auto archive = Load(builder.Build());
    int index = 0;
    for (std::size_t place : places) {
        const int first = index;
        for (int byte = 1; byte < 256; ++byte, ++index) {
            const bool lower = byte >= 'a' && byte <= 'z';
            const bool upper = byte >= 'A' && byte <= 'Z';
            // Of a letter's two cases, the upper one was added first and wins.
            const int expected = lower ? first + (byte - 'a' + 'A') - 1 : index;
            // `other` is the same letter in the other case, or the byte itself, so a non-letter is
            // simply looked up twice.
            const int other = lower ? byte - 'a' + 'A' : upper ? byte - 'A' + 'a' : byte;
            EXPECT_EQ(archive->Find(name(place, byte)), expected) << place << " " << byte;
            EXPECT_EQ(archive->Find(name(place, other)), expected) << place << " " << byte;
        }
    }
}

TEST_F(ArchiveTest, FolderAndEmptyEntriesAreNotValidFiles)
{
    auto archive = Load(ArchiveBuilder().Add("maps/").Add("empty.txt").Build());
    EXPECT_EQ(archive->Find("maps/"), 0);
    // Lookup needs the stored name exactly, trailing '/' included.
    EXPECT_EQ(archive->Find("maps"), -1);
    EXPECT_FALSE(archive->ReadEntry(0).IsValid());
    const File empty = archive->ReadEntry(1);
    EXPECT_FALSE(empty.IsValid());
    // The empty entry is invalid but, unlike a rejected one, keeps its name.
    EXPECT_EQ(empty.name, "empty.txt");
}

TEST_F(ArchiveTest, ManyEntriesAllFound)
{
    ArchiveBuilder builder;
    for (int i = 0; i < 3000; ++i) builder.Add("dir/file" + std::to_string(i), std::to_string(i));
    auto archive = Load(builder.Build());
    // Every seventh name is looked up in upper case and must come back at its own index with its
    // own contents.
    for (int i = 0; i < 3000; i += 7) {
        const int index = archive->Find("DIR/FILE" + std::to_string(i));
        ASSERT_EQ(index, i);
        EXPECT_EQ(Text(archive->ReadEntry(index)), std::to_string(i));
    }
    // A name one past the last must not match.
    EXPECT_EQ(archive->Find("dir/file3000"), -1);
}

// Corrupt archives: nothing outside the file is read, nothing huge allocated,
// and what is intact stays readable.
TEST_F(ArchiveTest, EntryPastTheEndGivesTheEmptyFile)
{
    ArchiveBuilder builder;
    builder.Add("bad", "xxxx").Add("good", "fine");
    std::string bytes = builder.Build();
    // Start of the first directory entry. Its offset field is at +56 and its size at +60, both
    // 32-bit little-endian.
    const std::size_t badEntry = builder.DirectoryOffset();
    // bad: size 0xFFFFFFF0 from offset 12.
    bytes.replace(badEntry + 60, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    auto archive = Load(bytes);
    const File bad = archive->ReadEntry(0);
    EXPECT_FALSE(bad.IsValid());
    // A rejected entry gives an empty File, without even its name.
    EXPECT_EQ(bad.name, "");
    EXPECT_EQ(Text(archive->ReadEntry(1)), "fine");

    // Offset past the end, and offset + size wrapping past 32 bits.
    bytes.replace(badEntry + 56, 8, std::string("\xFF\xFF\xFF\xFF\x02\x00\x00\x00", 8));
    archive = Load(bytes);
    EXPECT_FALSE(archive->ReadEntry(0).IsValid());
    EXPECT_EQ(Text(archive->ReadEntry(1)), "fine");
}

TEST_F(ArchiveTest, DirectoryPastTheEndKeepsWhatIsInside)
{
    ArchiveBuilder builder;
    builder.Add("one", "1").Add("two", "2").Add("three", "3");
    const std::string whole = builder.Build();
    // The file ends in the middle of the third entry; the header still announces a huge directory.
    std::string cut = whole.substr(0, builder.DirectoryOffset() + 2 * 64 + 30);
    // Bytes 8 to 11 hold the directory length, here made huge; only the two whole entries are
    // kept.
    cut.replace(8, 4, std::string("\xC0\xFF\xFF\xFF", 4));
    auto archive = Load(cut);
    // A directory cut short is not reported as an invalid archive.
    EXPECT_EQ(complaints, "");
    ASSERT_EQ(archive->GetEntryCount(), 2);
    EXPECT_EQ(Text(archive->ReadEntry(1)), "2");

    // A directory offset beyond the file: no entries at all.
    std::string far = whole;
    // Bytes 4 to 7 hold the directory offset, here 0x7F000000, far past the end of the file.
    far.replace(4, 4, std::string("\x00\x00\x00\x7F", 4));
    EXPECT_EQ(Load(far)->GetEntryCount(), 0);
}

}  // namespace
