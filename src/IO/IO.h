#pragma once
// The script module Tarn.IO: existence tests, listings, archives and file
// contents of the virtual file system, and byte-wise path splitting. It also
// lets `require` find Lua modules in the archives.

#include "IScriptModule.h"

#include <optional>
#include <string>
#include <vector>

namespace Tarn {

class IO : public IScriptModule {
public:
    void Register(lua_State* L) override;

    bool Exists(const std::string& path) const;
    void AddArchive(const std::string& path);
    std::vector<std::string> GetFolders(const std::string& path) const;
    std::vector<std::string> GetFiles(const std::string& path) const;

    // Before the last '.'; the whole path when there is none.
    std::string GetName(const std::string& path) const;
    // After the last '.'; the whole path when there is none.
    std::string GetExtension(const std::string& path) const;
    // Before the last '/'; the whole path when there is none.
    std::string GetFolder(const std::string& path) const;

    // The file's bytes, disk first, then the archives; nullopt when no such
    // file exists (a folder entry of an archive is no file). Throws
    // TarnException when the path exists on disk but cannot be read.
    std::optional<std::string> ReadFile(const std::string& path) const;
};

}  // namespace Tarn
