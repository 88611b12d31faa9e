#pragma once
// One whole file in memory, as the file system returns it. Found and valid
// are two questions: a file that was found but holds no bytes is found and
// not valid; loaders need bytes and treat it like a missing file, while
// reading it whole gives the empty text.

#include <cstdint>
#include <string>
#include <vector>

namespace Tarn {

class File {
public:
    // Disk files: the path as asked for; archive entries: the stored name.
    // Empty when nothing was found.
    std::string name;
    std::vector<std::uint8_t> data;

    // Whether the file system found the file (it may hold no bytes).
    bool IsFound() const { return !name.empty(); }
    // Whether it holds bytes: what loaders need.
    bool IsValid() const { return !data.empty(); }
    std::int32_t GetSize() const { return static_cast<std::int32_t>(data.size()); }

    // Reads the whole regular file at path. False when it cannot be opened,
    // is not a regular file, is too large for a 32-bit size, or cannot be
    // read completely; the File is then left unchanged apart from its name.
    bool LoadFromDisk(const std::string& path);
};

}  // namespace Tarn
