/*
 * Reads an archive through one DiskFile and answers case-insensitive name lookups. Load reads the
 * header and the directory entries that fit in the file, copies the names back to back into one
 * buffer and calls BuildIndex, which fills an open-addressing table of entry indices. Find probes
 * that table with the same hash and comparison, and ReadEntry reads one entry's bytes at its
 * offset from start. Every name view handed out points into the names buffer, so a later Load
 * invalidates it.
 */
#include "IO/Archive.h"

#include "IO/ArchiveFormat.h"

#include <cstring>
#include <iostream>
#include <utility>

namespace Tarn {

namespace {

using ArchiveFormat::entrySize;
using ArchiveFormat::headerSize;
using ArchiveFormat::nameSize;
using ArchiveFormat::ReadUint32;

unsigned char FoldCase(unsigned char c)
{
    // Only ASCII A-Z is folded; bytes 0x80 and up pass unchanged, so FoldedHash and NameEquals
    // agree on which names count as equal.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// FNV-1a over the case-folded bytes.
std::uint32_t FoldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ FoldCase(static_cast<unsigned char>(c))) * 16777619u;
    return hash;
}

}  // namespace

Archive::Archive(std::string path, std::uint64_t start) : path(std::move(path)), start(start)
{
    if (!Load()) std::cerr << "Invalid archive" << std::endl;
}

bool Archive::Load()
{
    // The file is opened once; a second Load reuses the open descriptor and rereads the header and
    // directory.
    if (!file.IsOpen()) file = DiskFile(path);
    if (!file.IsOpen()) return false;
    const std::uint64_t fileSize = GetFileSize();

    // Header bytes past the end of the file stay zero.
    unsigned char raw[headerSize] = {};
    // The returned count is not checked: after a short read the unread bytes stay zero, and those
    // fail the signature test below.
    file.ReadAt(raw, headerSize, start);
    std::memcpy(header.signature, raw, 4);
    header.directoryOffset = ReadUint32(raw + 4);
    header.directorySize = ReadUint32(raw + 8);
    if (std::memcmp(raw, "PACK", 4) != 0 && std::memcmp(raw, "TARN", 4) != 0) {
        file.Close();
        return false;
    }

    // Only the entries that lie wholly inside the file are read.
    std::size_t count = header.directorySize / entrySize;
    const std::uint64_t available = fileSize > header.directoryOffset ? fileSize - header.directoryOffset : 0;
    // Example: a 1000-byte file with directoryOffset 900 and directorySize 640 claims 10 entries,
    // but only 100 bytes remain, so count becomes 1. The directory vector never exceeds what the
    // file holds.
    if (count > available / entrySize) count = static_cast<std::size_t>(available / entrySize);
    std::vector<unsigned char> directory(count * entrySize);
    // The count is recomputed from the bytes actually read, so a short read drops any trailing
    // partial entry.
    count = file.ReadAt(directory.data(), directory.size(), start + header.directoryOffset) / entrySize;

    entries.clear();
    names.clear();
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* rawEntry = directory.data() + i * entrySize;
        const void* zero = std::memchr(rawEntry, 0, nameSize);
        // A name with no zero byte fills all nameSize bytes.
        const std::size_t length = zero != nullptr ? static_cast<const unsigned char*>(zero) - rawEntry : nameSize;
        // nameStart is taken before the append, so it is this name's offset in names.
        entries.push_back({static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(length),
                           ReadUint32(rawEntry + nameSize), ReadUint32(rawEntry + nameSize + 4)});
        names.append(reinterpret_cast<const char*>(rawEntry), length);
    }
    BuildIndex();
    return true;
}

void Archive::BuildIndex()
{
    // Keeping at least twice as many slots as entries leaves the table at most half full, so every
    // probe ends at an empty slot. For example, 20 entries grow the table from 16 to 32 to 64
    // slots.
    std::size_t slotCount = 16;
    while (slotCount < entries.size() * 2) slotCount *= 2;
    slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view name = GetEntryName(static_cast<int>(i));
        for (std::size_t slot = FoldedHash(name) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == 0) {
                // Indices are stored plus one so that zero marks an empty slot.
                slots[slot] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            // An equal name seen before keeps its place: the first entry wins.
            if (NameEquals(entries[slots[slot] - 1], name)) break;
        }
    }
}

bool Archive::NameEquals(const ArchiveEntry& entry, std::string_view name) const
{
    if (entry.nameLength != name.size()) return false;
    const char* stored = names.data() + entry.nameStart;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(stored[i])) != FoldCase(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

int Archive::Find(std::string_view name) const
{
    // An archive whose Load never reached BuildIndex has an empty slots, and there size() - 1
    // would wrap.
    if (entries.empty()) return -1;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = FoldedHash(name) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint32_t candidate = slots[slot] - 1;
        if (NameEquals(entries[candidate], name)) return static_cast<int>(candidate);
    }
    return -1;
}

std::string_view Archive::GetEntryName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return {};
    const ArchiveEntry& entry = entries[static_cast<std::size_t>(index)];
    return {names.data() + entry.nameStart, entry.nameLength};
}

File Archive::ReadEntry(int index) const
{
    File entryFile;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return entryFile;
    const ArchiveEntry& entry = entries[static_cast<std::size_t>(index)];
    // The sum is taken in 64 bits, so a large offset plus size cannot wrap. The check also runs
    // before entry.size bytes are allocated.
    if (static_cast<std::uint64_t>(entry.offset) + entry.size > GetFileSize()) return entryFile;

    std::vector<std::uint8_t> bytes(entry.size);
    // A short read returns the empty File rather than a partial one.
    if (file.ReadAt(bytes.data(), bytes.size(), start + entry.offset) != bytes.size()) return entryFile;
    entryFile.name = GetEntryName(index);
    entryFile.data = std::move(bytes);
    return entryFile;
}

}  // namespace Tarn
