#pragma once
// The archive layout shared by the reader and the packing tool: a 12-byte
// header (signature, directory offset, directory size) and 64-byte directory
// entries (56-byte name, data offset, data size), integers little-endian.

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarn::ArchiveFormat {

constexpr std::size_t headerSize = 12;
constexpr std::size_t entrySize = 64;
constexpr std::size_t nameSize = 56;

// A name whose last character is '/' or '\\' marks a folder entry.
inline bool IsFolderName(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

std::uint32_t ReadUint32(const unsigned char* bytes);
void AppendUint32(std::string& out, std::uint32_t value);

// signature must be 4 bytes.
std::string EncodeHeader(std::string_view signature, std::uint32_t directoryOffset, std::uint32_t directorySize);
// name is cut to 56 bytes; shorter names are padded with zero bytes.
std::string EncodeEntry(std::string_view name, std::uint32_t offset, std::uint32_t size);

}  // namespace Tarn::ArchiveFormat
