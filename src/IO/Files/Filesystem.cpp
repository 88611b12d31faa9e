#include "Filesystem.h"

#include "ArchiveFormat.h"

#include "Exceptions.h"

#include <filesystem>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// A zero byte would cut the path short at the system call and name another
// file: such a path names nothing on disk.
bool CanNameDiskFile(const std::string& path) { return path.find('\0') == std::string::npos; }

// What the path names on disk, following links; not_found also when it
// cannot be resolved (a link loop, a name too long).
fs::file_type DiskType(const std::string& path)
{
    if (!CanNameDiskFile(path)) return fs::file_type::not_found;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return error ? fs::file_type::not_found : status.type();
}

// Lists the entries of a disk folder whose type `keep` accepts, in the order
// the operating system delivers them. Entries whose type cannot be read (a
// link to itself, a link into a folder without rights) are skipped.
template <typename Keep>
void ListDisk(const std::string& path, std::vector<std::string>& names, Keep keep)
{
    if (!CanNameDiskFile(path) || !fs::exists(path)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        std::error_code error;
        const fs::file_status status = entry.status(error);
        if (error) continue;
        std::string leaf = entry.path().filename().string();
        if (keep(status.type(), leaf)) names.push_back(std::move(leaf));
    }
}

// The part after the last '/'.
std::string_view Leaf(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

Filesystem& Filesystem::Instance()
{
    static Filesystem instance;
    return instance;
}

bool Filesystem::Exists(const std::string& path) const
{
    if (DiskType(path) != fs::file_type::not_found) return true;
    for (const auto& archive : archives)
        if (archive->Find(path) >= 0) return true;
    return false;
}

File Filesystem::Open(const std::string& path) const
{
    // Named pipes, sockets and devices are not data files: reading one could
    // wait for ever or never end, so they are passed over like missing files.
    const fs::file_type type = DiskType(path);
    if (type == fs::file_type::regular || type == fs::file_type::directory) {
        File file;
        if (!file.LoadFromDisk(path))
            throw TarnException("File exists but can't be opened : " + path, "IO/Filesystem", __LINE__);
        return file;
    }
    for (const auto& archive : archives) {
        const int index = archive->Find(path);
        if (index >= 0) return archive->ReadEntry(index);
    }
    return File();
}

std::vector<std::string> Filesystem::GetFiles(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](fs::file_type type, const std::string&) { return type == fs::file_type::regular; });
    ListArchives(path, false, names);
    return names;
}

std::vector<std::string> Filesystem::GetFolders(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](fs::file_type type, const std::string& leaf) {
        return type == fs::file_type::directory && leaf.front() != '.';
    });
    ListArchives(path, true, names);
    return names;
}

void Filesystem::ListArchives(const std::string& path, bool folders, std::vector<std::string>& names) const
{
    for (const auto& archive : archives) {
        for (int i = 0; i < archive->GetEntryCount(); ++i) {
            std::string_view name = archive->GetEntryName(i);
            if (name.substr(0, path.size()) != path || ArchiveFormat::IsFolderName(name) != folders) continue;
            // A folder is named by its leaf, without the trailing separator.
            if (folders) name.remove_suffix(1);
            names.emplace_back(Leaf(name));
        }
    }
}

std::vector<std::string> Filesystem::GetArchivePaths() const
{
    std::vector<std::string> paths;
    for (const auto& archive : archives) paths.push_back(archive->GetPath());
    return paths;
}

void Filesystem::KeepArchives(std::size_t count)
{
    if (archives.size() > count) archives.resize(count);
    for (auto& archive : archives) archive = std::make_unique<const Archive>(archive->GetPath(), archive->GetStart());
}

void Filesystem::AddArchive(const std::string& path, std::uint64_t start)
{
    // Adding a file already in the list changes nothing: repeated adds
    // neither use up the process's file descriptors nor repeat its entries
    // in listings.
    const DiskFile candidate(path);
    if (candidate.IsOpen()) {
        for (const auto& archive : archives) {
            if (archive->IsLoaded() && archive->GetStart() == start &&
                archive->GetFileIdentity() == candidate.GetIdentity() &&
                archive->GetFileSize() + start == candidate.Size())
                return;
        }
    }
    archives.push_back(std::make_unique<const Archive>(path, start));
}

}  // namespace Tarn
