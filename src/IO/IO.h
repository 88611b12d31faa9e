#pragma once
// The script module Tarn.IO: existence tests, listings, archives and file
// contents of the virtual file system, byte-wise path splitting, and the
// game's saves in its per-user save folder. It also lets `require` find Lua
// modules in the archives.

#include "IScriptModule.h"
#include "SaveFolder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

class IO : public IScriptModule {
public:
    // gameName: the game's folder, archive or program name, from which the
    // save identity is made (SaveFolder::IdentityFor). The archives added so
    // far are the game's own (see Reset).
    explicit IO(std::string_view gameName = "game");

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

    // The saves (see SaveFolder). A bad identity or save name throws
    // TarnException; a save that cannot be written, read or removed writes
    // one line with the reason to std::cerr.
    void SetIdentity(std::string_view name);
    std::string GetSaveFolder() const;
    bool WriteSave(std::string_view name, std::string_view data);
    std::optional<std::string> ReadSave(std::string_view name) const;
    bool RemoveSave(std::string_view name);
    std::vector<std::string> GetSaves() const;

    // Developer mode: the file system forgets the archives added since the
    // module was made (those the script added), and reads the others again.
    void Reset() override;

private:
    SaveFolder saves;
    std::size_t startArchives;  // the archives the game started with
};

}  // namespace Tarn
