#pragma once
// The script module Tarn.IO: existence tests, listings and archives of the
// virtual file system, and byte-wise path splitting.

#include "Core/IScriptModule.h"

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
};

}  // namespace Tarn
