#pragma once
// The process-wide virtual file system: every data file is looked up on disk
// first (the path unchanged, relative to the working folder), then in the
// archives added by scripts, in the order they were added.
//
// Lookups in archives ignore the case of A-Z; listings select archive entries
// by a case-sensitive prefix of their stored names.

#include "Archive.h"
#include "File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarn {

class Filesystem {
public:
    // The one instance every loader and script call goes through.
    static Filesystem& Instance();

    // On disk (file or folder), or an entry of an archive. A path holding a
    // zero byte names nothing on disk.
    bool Exists(const std::string& path) const;

    // The whole file, or the empty File when nothing was found (a named pipe,
    // socket or device counts as nothing). Throws TarnException when the path
    // is a disk file or folder that cannot be read.
    File Open(const std::string& path) const;

    // Leaf names of the files / folders under path; entries whose type cannot
    // be read are left out. Throws std::filesystem::filesystem_error when the
    // path exists on disk but cannot be listed.
    std::vector<std::string> GetFiles(const std::string& path) const;
    std::vector<std::string> GetFolders(const std::string& path) const;

    // Appends the archive even when it cannot be read ("Invalid archive" is
    // written then); it is consulted after the disk and earlier archives.
    // Adding a file already in the list (unchanged since) changes nothing.
    // start: where the archive begins inside the file (Archive).
    void AddArchive(const std::string& path, std::uint64_t start = 0);

    // How many archives were added so far.
    std::size_t GetArchiveCount() const { return archives.size(); }
    // The paths the archives were added with, in order.
    std::vector<std::string> GetArchivePaths() const;
    // Forgets the archives added after the first `count`, and reads the kept
    // ones again from their files, which may have changed meanwhile (a game
    // restarted in developer mode).
    void KeepArchives(std::size_t count);

private:
    // Archive entries under path (a case-sensitive prefix), files or folders.
    void ListArchives(const std::string& path, bool folders, std::vector<std::string>& names) const;

    std::vector<std::unique_ptr<const Archive>> archives;
};

}  // namespace Tarn
