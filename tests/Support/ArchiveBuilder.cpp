/*
 * Lays out a test archive as the header, then each entry's data in Add order, then the directory.
 * DirectoryOffset repeats this sum so tests can find the directory.
 */
#include "Support/ArchiveBuilder.h"

#include "ArchiveFormat.h"

using namespace Tarn::ArchiveFormat;

std::size_t ArchiveBuilder::DirectoryOffset() const
{
    std::size_t offset = headerSize;
    for (const auto& entry : entries) offset += entry.second.size();
    return offset;
}

std::string ArchiveBuilder::Build(long directorySize) const
{
    // A negative directorySize means the true size. A given value lets a test declare a wrong
    // size.
    const auto size = static_cast<std::uint32_t>(directorySize >= 0 ? directorySize : entries.size() * entrySize);
    std::string out = EncodeHeader(signature, static_cast<std::uint32_t>(DirectoryOffset()), size);
    std::string directory;
    for (const auto& [name, data] : entries) {
        // out.size() before appending is where this entry's data starts.
        directory += EncodeEntry(name, static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(data.size()));
        out += data;
    }
    return out + directory;
}
