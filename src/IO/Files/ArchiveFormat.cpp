/*
 * Reads and writes the little-endian integers of the archive layout, and builds header and
 * directory-entry records as byte strings, with each text field cut or zero-padded to its fixed
 * width.
 */
#include "ArchiveFormat.h"

namespace Tarn::ArchiveFormat {

std::uint32_t ReadUint32(const unsigned char* bytes)
{
    // Byte 0 is the lowest, so bytes 01 02 00 00 give 0x0201, which is 513.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void AppendUint32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string EncodeHeader(std::string_view signature, std::uint32_t directoryOffset, std::uint32_t directorySize)
{
    std::string out(signature.substr(0, 4));
    // A signature shorter than 4 bytes is padded with zero bytes, so the header is always 12
    // bytes.
    out.resize(4, '\0');
    AppendUint32(out, directoryOffset);
    AppendUint32(out, directorySize);
    return out;
}

std::string EncodeEntry(std::string_view name, std::uint32_t offset, std::uint32_t size)
{
    std::string out(name.substr(0, nameSize));
    out.resize(nameSize, '\0');
    AppendUint32(out, offset);
    AppendUint32(out, size);
    return out;
}

}  // namespace Tarn::ArchiveFormat
