#pragma once
// Finding archives that are games: a file that is itself an archive
// (`tarn game.pak`, whatever its extension), and an archive appended to a
// program (a game fused into one executable).
//
// A fused executable is the program's bytes, then the archive unchanged,
// then a 16-byte trailer: the archive's start in the file (64-bit
// little-endian) and the eight bytes "TARNGAME". The archive's own offsets
// count from its start, so appending it needs no rewriting.

#include <cstdint>
#include <optional>
#include <string>

namespace Tarn::ArchiveLocator {

constexpr std::size_t trailerSize = 16;

// True for a regular file that begins with an archive header (either
// signature) whose directory lies inside the file.
bool IsArchiveFile(const std::string& path);

// Where the archive appended to the file at path starts; nullopt when the
// file does not end in a trailer, or the trailer points at no archive
// header (as IsArchiveFile) before it.
std::optional<std::uint64_t> FindAppendedArchive(const std::string& path);

std::string EncodeTrailer(std::uint64_t archiveStart);

}  // namespace Tarn::ArchiveLocator
