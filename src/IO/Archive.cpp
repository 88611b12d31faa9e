#include "IO/Archive.h"

#include "IO/ArchiveFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// FNV-1a over the case-folded bytes.
std::uint32_t FoldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ FoldCase(static_cast<unsigned char>(c))) * 16777619u;
    return hash;
}

// Reads up to size bytes at offset; returns how many were read.
std::size_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

Archive::Archive(std::string path) : path(std::move(path))
{
    if (!Load()) std::cerr << "Invalid archive" << std::endl;
}

Archive::~Archive()
{
    if (fd >= 0) ::close(fd);
}

bool Archive::Load()
{
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        return false;
    }
    fileSize = static_cast<std::uint64_t>(info.st_size);

    // Header bytes past the end of the file stay zero.
    unsigned char raw[headerSize] = {};
    ReadAt(fd, raw, headerSize, 0);
    std::memcpy(header.signature, raw, 4);
    header.directoryOffset = ReadUint32(raw + 4);
    header.directorySize = ReadUint32(raw + 8);
    if (std::memcmp(raw, "PACK", 4) != 0 && std::memcmp(raw, "TARN", 4) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }

    // Only the entries that lie wholly inside the file are read.
    std::size_t count = header.directorySize / entrySize;
    const std::uint64_t available = fileSize > header.directoryOffset ? fileSize - header.directoryOffset : 0;
    if (count > available / entrySize) count = static_cast<std::size_t>(available / entrySize);
    std::vector<unsigned char> directory(count * entrySize);
    count = ReadAt(fd, directory.data(), directory.size(), header.directoryOffset) / entrySize;

    entries.clear();
    names.clear();
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* rawEntry = directory.data() + i * entrySize;
        const void* zero = std::memchr(rawEntry, 0, nameSize);
        const std::size_t length = zero != nullptr ? static_cast<const unsigned char*>(zero) - rawEntry : nameSize;
        entries.push_back({static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(length),
                           ReadUint32(rawEntry + nameSize), ReadUint32(rawEntry + nameSize + 4)});
        names.append(reinterpret_cast<const char*>(rawEntry), length);
    }
    BuildIndex();
    return true;
}

void Archive::BuildIndex()
{
    std::size_t slotCount = 16;
    while (slotCount < entries.size() * 2) slotCount *= 2;
    slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view name = GetEntryName(static_cast<int>(i));
        for (std::size_t slot = FoldedHash(name) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == 0) {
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
    File file;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return file;
    const ArchiveEntry& entry = entries[static_cast<std::size_t>(index)];
    if (static_cast<std::uint64_t>(entry.offset) + entry.size > fileSize) return file;

    std::vector<std::uint8_t> bytes(entry.size);
    if (ReadAt(fd, bytes.data(), bytes.size(), entry.offset) != bytes.size()) return file;
    file.name = GetEntryName(index);
    file.data = std::move(bytes);
    return file;
}

}  // namespace Tarn
