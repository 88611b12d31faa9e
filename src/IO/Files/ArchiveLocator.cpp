/*
 * Recognizes archives by reading a 12-byte header at an offset and checking both its signature and
 * that its directory fits before a limit. IsArchiveFile checks offset zero. FindAppendedArchive
 * reads the 16-byte trailer at the file's end, rebuilds the 64-bit start from two 32-bit halves
 * and checks the header there. EncodeTrailer writes the matching trailer.
 */
#include "ArchiveLocator.h"

#include "ArchiveFormat.h"
#include "DiskFile.h"

#include <cstring>

namespace Tarn::ArchiveLocator {

namespace {

constexpr char trailerMark[] = "TARNGAME";
constexpr std::size_t markSize = sizeof trailerMark - 1;

// An archive header at offset whose directory lies before end. The directory
// test keeps a script that merely begins with "TARN" (say `TARN = 1`) from
// passing for an archive.
bool HasArchiveAt(const DiskFile& file, std::uint64_t offset, std::uint64_t end)
{
    unsigned char header[ArchiveFormat::headerSize];
    if (offset > end || end - offset < sizeof header || file.ReadAt(header, sizeof header, offset) != sizeof header)
        return false;
    if (std::memcmp(header, "PACK", 4) != 0 && std::memcmp(header, "TARN", 4) != 0) return false;
    // The sum is taken in 64 bits so it cannot wrap: 0xFFFFFFF0 + 0x20 stays 0x100000010 and fails
    // the test, instead of wrapping to 0x10 and passing.
    const std::uint64_t directoryEnd =
        static_cast<std::uint64_t>(ArchiveFormat::ReadUint32(header + 4)) + ArchiveFormat::ReadUint32(header + 8);
    return directoryEnd <= end - offset;
}

}  // namespace

bool IsArchiveFile(const std::string& path)
{
    const DiskFile file(path);
    return file.IsOpen() && HasArchiveAt(file, 0, file.Size());
}

std::optional<std::uint64_t> FindAppendedArchive(const std::string& path)
{
    const DiskFile file(path);
    if (!file.IsOpen() || file.Size() < trailerSize) return std::nullopt;
    unsigned char trailer[trailerSize];
    if (file.ReadAt(trailer, trailerSize, file.Size() - trailerSize) != trailerSize) return std::nullopt;
    if (std::memcmp(trailer + 8, trailerMark, markSize) != 0) return std::nullopt;
    const std::uint64_t start =
        ArchiveFormat::ReadUint32(trailer) | static_cast<std::uint64_t>(ArchiveFormat::ReadUint32(trailer + 4)) << 32;
    // The limit is the trailer's start, so the directory must end inside the archive bytes and not
    // reach into the trailer.
    if (!HasArchiveAt(file, start, file.Size() - trailerSize)) return std::nullopt;
    return start;
}

std::string EncodeTrailer(std::uint64_t archiveStart)
{
    std::string out;
    ArchiveFormat::AppendUint32(out, static_cast<std::uint32_t>(archiveStart & 0xFFFFFFFFu));
    ArchiveFormat::AppendUint32(out, static_cast<std::uint32_t>(archiveStart >> 32));
    out.append(trailerMark, markSize);
    return out;
}

}  // namespace Tarn::ArchiveLocator
