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
    // The size is only what the system states: the files of /proc state 0,
    // and a file may grow while it is read. Reading goes on to its end.
    std::uint8_t chunk[4096];
    while (const std::size_t got = file.ReadAt(chunk, sizeof chunk, bytes.size())) {
        if (bytes.size() + got > INT32_MAX) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    data = std::move(bytes);
    return true;
}

}  // namespace Tarn
