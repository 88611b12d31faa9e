/*
 * Reads an archive through one DiskFile and answers case-insensitive name lookups. Load reads the
 * header and the directory entries that fit in the file, copies the names into one buffer and
 * calls BuildIndex to fill an open-addressing table. Find probes that table, and ReadEntry reads
 * one entry's bytes relative to start. The table's hash is SipHash, with one round per absorbed
 * word and three to finish, run over case-folded 8-byte words. Both building and lookup call the
 * same FoldedHash with the key that ProcessKey makes, so equal folded names land on the same probe
 * chain within a process.
 */
#include "Archive.h"

#include "ArchiveFormat.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <iostream>
#include <random>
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

// The lookup table's hash is SipHash-1-3 over the case-folded bytes, keyed
// once per process with random bits: names chosen to collide cannot be
// prepared in advance, so no archive can make loading or lookups quadratic.
struct HashKey {
    std::uint64_t k0, k1;
};

const HashKey& ProcessKey()
{
    // As a function-local static, the key is initialised once even when several threads reach it
    // first, so every table in the process shares one key.
    static const HashKey key = [] {
        HashKey random{};
        try {
            // std::random_device may throw when no entropy source is available.
            std::random_device device;
            // Two 32-bit draws make each 64-bit half of the key.
            const auto word = [&] { return static_cast<std::uint64_t>(device()) << 32 | device(); };
            random = {word(), word()};
        } catch (const std::exception&) {
            // No entropy source: a key that still differs from run to run.
            const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            random = {now, reinterpret_cast<std::uintptr_t>(&random) ^ static_cast<std::uint64_t>(::getpid())};
        }
        return random;
    }();
    return key;
}

class SipHash {
public:
    explicit SipHash(const HashKey& key)
        : v0(key.k0 ^ 0x736f6d6570736575ull), v1(key.k1 ^ 0x646f72616e646f6dull), v2(key.k0 ^ 0x6c7967656e657261ull),
          v3(key.k1 ^ 0x7465646279746573ull)
    {
    }
    void Absorb(std::uint64_t word)
    {
        // One round per word: the word is mixed into v3 before the round and into v0 after it.
        v3 ^= word;
        Round();
        v0 ^= word;
    }
    std::uint64_t Finish()
    {
        // After v2 is marked, three rounds run and the four state words are combined into the
        // result.
        v2 ^= 0xff;
        Round();
        Round();
        Round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

private:
    // bits is always 13, 16, 17, 21 or 32 here, so the shift by 64 - bits stays in range.
    static std::uint64_t Rotate(std::uint64_t x, int bits) { return x << bits | x >> (64 - bits); }
    void Round()
    {
        v0 += v1;
        v1 = Rotate(v1, 13) ^ v0;
        v0 = Rotate(v0, 32);
        v2 += v3;
        v3 = Rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = Rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = Rotate(v1, 17) ^ v2;
        v2 = Rotate(v2, 32);
    }
    std::uint64_t v0, v1, v2, v3;
};

// FoldCase on the eight bytes of a word at once: a byte gains 0x20 exactly
// when it is in 'A'...'Z' (sums stay below 0x100, so no carry crosses bytes).
std::uint64_t FoldCaseWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low7 = word & (0x7F * ones);
    const std::uint64_t fromA = low7 + (0x80 - 'A') * ones;      // high bit: byte >= 'A'
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones;  // high bit: byte > 'Z'
    // ~word drops bytes 0x80 and up, such as 0xC1 whose low seven bits equal 'A', which matches
    // FoldCase. Example: for 'B' (0x42), fromA is 0x42 + 0x3F = 0x81 and pastZ is 0x42 + 0x25 =
    // 0x67. upper therefore holds 0x80, which shifts to 0x20, and 0x42 | 0x20 = 0x62, 'b'.
    const std::uint64_t upper = fromA & ~pastZ & ~word & (0x80 * ones);
    return word | upper >> 2;
}

std::uint64_t FoldedHash(std::string_view name)
{
    SipHash hash(ProcessKey());
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        // memcpy avoids an unaligned load; folding works byte by byte, so byte order does not
        // change which bytes fold.
        std::memcpy(&word, name.data() + i, 8);
        hash.Absorb(FoldCaseWord(word));
    }
    // The last word carries the length's low byte in its top byte and the remaining 0 to 7 folded
    // bytes below it. For example, "Ab" gives 2 << 56 | 'a' | 'b' << 8. A name of exactly 8 bytes
    // still absorbs this word, which then holds only the length.
    std::uint64_t last = static_cast<std::uint64_t>(name.size() & 0xff) << 56;
    for (std::size_t k = 0; i + k < name.size(); ++k)
        last |= static_cast<std::uint64_t>(FoldCase(static_cast<unsigned char>(name[i + k]))) << (8 * k);
    hash.Absorb(last);
    return hash.Finish();
}

}  // namespace

Archive::Archive(std::string path, std::uint64_t start, Report report) : path(std::move(path)), start(start)
{
    // With Silent, a failed load shows only through IsLoaded.
    if (!Load() && report == Report::InvalidArchive) std::cerr << "Invalid archive" << std::endl;
}

bool Archive::Load()
{
    if (!file.IsOpen()) file = DiskFile(path);
    if (!file.IsOpen()) return false;
    const std::uint64_t fileSize = GetFileSize();

    // Header bytes past the end of the file stay zero.
    unsigned char raw[headerSize] = {};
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
    // but only 100 bytes remain, so count becomes 1.
    if (count > available / entrySize) count = static_cast<std::size_t>(available / entrySize);
    std::vector<unsigned char> directory(count * entrySize);
    // The count is recomputed from the bytes read, so a short read drops any trailing partial
    // entry.
    count = file.ReadAt(directory.data(), directory.size(), start + header.directoryOffset) / entrySize;

    entries.clear();
    names.clear();
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* rawEntry = directory.data() + i * entrySize;
        const void* zero = std::memchr(rawEntry, 0, nameSize);
        // A name with no zero byte uses all nameSize bytes.
        const std::size_t length = zero != nullptr ? static_cast<const unsigned char*>(zero) - rawEntry : nameSize;
        // nameStart is read before the append, so it is this name's offset in names. Because names
        // may reallocate or be cleared, views from GetEntryName last only until the next Load.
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
    // The sum is compared in 64 bits, so offset + size cannot wrap. The check also runs before
    // allocating, so a corrupt size never asks for more bytes than the file holds.
    if (static_cast<std::uint64_t>(entry.offset) + entry.size > GetFileSize()) return entryFile;

    std::vector<std::uint8_t> bytes(entry.size);
    // A short read gives the empty File, never a partial one.
    if (file.ReadAt(bytes.data(), bytes.size(), start + entry.offset) != bytes.size()) return entryFile;
    entryFile.name = GetEntryName(index);
    entryFile.data = std::move(bytes);
    return entryFile;
}

}  // namespace Tarn
