#pragma once
// The process-wide virtual file system: every data file is looked up on disk
// first (the path unchanged, relative to the working folder), then in the
// archives added by scripts, in the order they were added.

#include "IO/File.h"

#include <string>
#include <vector>

namespace Tarn {

class Filesystem {
public:
    // The one instance every loader and script call goes through.
    static Filesystem& Instance();

    // On disk (file or folder), or an entry of an archive.
    bool Exists(const std::string& path) const;

    // The whole file, or the empty File when nothing was found. Throws
    // TarnException when the path exists on disk but cannot be read.
    File Open(const std::string& path) const;

    // Leaf names of the files / folders under path. Throws
    // std::filesystem::filesystem_error when the path exists on disk but
    // cannot be listed.
    std::vector<std::string> GetFiles(const std::string& path) const;
    std::vector<std::string> GetFolders(const std::string& path) const;
};

}  // namespace Tarn
