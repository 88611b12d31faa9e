#pragma once
// Reader of one archive file: a 12-byte header ("PACK" or "TARN", directory
// offset, directory size) pointing to a directory of 64-byte entries (56-byte
// name, data offset, data size; little-endian 32-bit). Names are looked up
// ignoring the case of A-Z, the first of equal names winning.
//
// Nothing in the file is trusted: entries and the directory are checked
// against the file's size, so a corrupt archive yields fewer or empty entries,
// never an outsized allocation or a read outside the file.

#include "DiskFile.h"
#include "File.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

struct ArchiveHeader {
    char signature[4] = {0, 0, 0, 0};
    std::uint32_t directoryOffset = 0;
    std::uint32_t directorySize = 0;
};

struct ArchiveEntry {
    std::uint32_t nameStart;  // into the archive's name buffer
    std::uint32_t nameLength;
    std::uint32_t offset;
    std::uint32_t size;
};

class Archive {
public:
    // Whether a file that is not an archive is reported on std::cerr; tools
    // that give their own message pass Silent.
    enum class Report { InvalidArchive, Silent };

    // Loads the archive; a file that cannot be read or has another signature
    // writes "Invalid archive" to std::cerr (unless Silent) and leaves the
    // archive empty. start: where the archive begins inside the file (an
    // archive appended to a program); every offset in the archive counts
    // from there.
    explicit Archive(std::string path, std::uint64_t start = 0, Report report = Report::InvalidArchive);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Load();
    // False when the file could not be read or was not an archive.
    bool IsLoaded() const { return file.IsOpen(); }

    int GetEntryCount() const { return static_cast<int>(entries.size()); }
    // Index of the first entry whose name equals `name` ignoring A-Z case; -1 when none.
    int Find(std::string_view name) const;
    // The stored name; empty for an index out of range.
    std::string_view GetEntryName(int index) const;
    // The entry's bytes, named by the stored name. The empty File for an index
    // out of range, or when the bytes lie outside the file or cannot be read.
    File ReadEntry(int index) const;

    // For tools that inspect archives.
    const ArchiveHeader& GetHeader() const { return header; }
    const ArchiveEntry& GetEntry(int index) const { return entries[static_cast<std::size_t>(index)]; }
    // The bytes from the archive's start to the end of the file.
    std::uint64_t GetFileSize() const { return file.Size() > start ? file.Size() - start : 0; }
    std::uint64_t GetStart() const { return start; }
    const std::string& GetPath() const { return path; }
    // Which disk file the archive reads; zero when it could not be read.
    DiskFile::Identity GetFileIdentity() const { return file.GetIdentity(); }

private:
    void BuildIndex();
    bool NameEquals(const ArchiveEntry& entry, std::string_view name) const;

    DiskFile file;
    std::string path;
    std::uint64_t start;
    ArchiveHeader header;
    std::vector<ArchiveEntry> entries;
    std::string names;  // every entry name, back to back
    // Open-addressing table of entry index + 1 (0: empty slot), keyed by a
    // per-process keyed hash of the case-folded name; its size is a power of
    // two at most half full.
    std::vector<std::uint32_t> slots;
};

}  // namespace Tarn
