#include "IO/Filesystem.h"

#include "Core/Exceptions.h"

#include <filesystem>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// Lists the entries of a disk folder accepted by `keep`, in the order the
// operating system delivers them.
template <typename Keep>
void ListDisk(const std::string& path, std::vector<std::string>& names, Keep keep)
{
    if (!fs::exists(path)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        std::string leaf = entry.path().filename().string();
        if (keep(entry, leaf)) names.push_back(std::move(leaf));
    }
}

}  // namespace

Filesystem& Filesystem::Instance()
{
    static Filesystem instance;
    return instance;
}

bool Filesystem::Exists(const std::string& path) const
{
    return fs::exists(path);
}

File Filesystem::Open(const std::string& path) const
{
    File file;
    if (fs::exists(path)) {
        if (!file.LoadFromDisk(path))
            throw TarnException("File exists but can't be opened : " + path, "IO/Filesystem", __LINE__);
        return file;
    }
    return file;
}

std::vector<std::string> Filesystem::GetFiles(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](const fs::directory_entry& entry, const std::string&) { return entry.is_regular_file(); });
    return names;
}

std::vector<std::string> Filesystem::GetFolders(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](const fs::directory_entry& entry, const std::string& leaf) {
        return entry.is_directory() && leaf.front() != '.';
    });
    return names;
}

}  // namespace Tarn
