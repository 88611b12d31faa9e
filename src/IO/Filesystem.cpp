/*
 * Resolves data paths first on disk and then in each added archive, in the order the archives were
 * added, so a disk file hides an archive entry with the same path. Open hands back the first match
 * as a File, or a default File when nothing matches. The two listings join the matching disk
 * entries, taken through ListDisk with a filter, to the archive entries ListArchives takes by name
 * prefix. AddArchive appends to the same vector that Exists, Open and the listings walk, so an
 * archive added later is searched later.
 */
#include "IO/Filesystem.h"

#include "IO/ArchiveFormat.h"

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
    // A missing folder lists nothing from disk, so the listing comes from the archives alone; a
    // path that exists but cannot be iterated throws std::filesystem::filesystem_error.
    if (!fs::exists(path)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        std::string leaf = entry.path().filename().string();
        if (keep(entry, leaf)) names.push_back(std::move(leaf));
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
    // A function-local static is built on the first call, and that first call is safe to make from
    // more than one thread.
    static Filesystem instance;
    return instance;
}

bool Filesystem::Exists(const std::string& path) const
{
    // The disk is tested first and the archives only when the disk has no such path, in the same
    // order Open follows.
    if (fs::exists(path)) return true;
    for (const auto& archive : archives)
        if (archive->Find(path) >= 0) return true;
    return false;
}

File Filesystem::Open(const std::string& path) const
{
    if (fs::exists(path)) {
        File file;
        if (!file.LoadFromDisk(path))
            throw TarnException("File exists but can't be opened : " + path, "IO/Filesystem", __LINE__);
        return file;
    }
    for (const auto& archive : archives) {
        const int index = archive->Find(path);
        if (index >= 0) return archive->ReadEntry(index);
    }
    // Reached only when neither the disk nor any archive has the path; callers test the result
    // with IsFound.
    return File();
}

std::vector<std::string> Filesystem::GetFiles(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](const fs::directory_entry& entry, const std::string&) { return entry.is_regular_file(); });
    ListArchives(path, false, names);
    return names;
}

std::vector<std::string> Filesystem::GetFolders(const std::string& path) const
{
    std::vector<std::string> names;
    ListDisk(path, names, [](const fs::directory_entry& entry, const std::string& leaf) {
        // Folders whose leaf starts with '.' are skipped; files are not filtered this way, so
        // "data/.config" still appears among the files.
        return entry.is_directory() && leaf.front() != '.';
    });
    ListArchives(path, true, names);
    return names;
}

void Filesystem::ListArchives(const std::string& path, bool folders, std::vector<std::string>& names) const
{
    for (const auto& archive : archives) {
        for (int i = 0; i < archive->GetEntryCount(); ++i) {
            std::string_view name = archive->GetEntryName(i);
            // The test is a byte prefix of the whole entry name, and IsFolderName keeps either
            // folder entries or file entries, depending on folders; disk and archive names are
            // appended with no removal of duplicates.
            if (name.substr(0, path.size()) != path || ArchiveFormat::IsFolderName(name) != folders) continue;
            // A folder is named by its leaf, without the trailing separator.
            if (folders) name.remove_suffix(1);
            names.emplace_back(Leaf(name));
        }
    }
}

void Filesystem::AddArchive(const std::string& path, std::uint64_t start)
{
    archives.push_back(std::make_unique<Archive>(path, start));
}

}  // namespace Tarn
