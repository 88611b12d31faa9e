#include "File.h"

#include "DiskFile.h"

#include <cstdint>
#include <utility>

namespace Tarn {

bool File::LoadFromDisk(const std::string& path)
{
    name = path;
    const DiskFile file(path);
    if (!file.IsOpen() || file.Size() > INT32_MAX) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    if (file.ReadAt(bytes.data(), bytes.size(), 0) != bytes.size()) return false;
    data = std::move(bytes);
    return true;
}

}  // namespace Tarn
