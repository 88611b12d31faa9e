#pragma once
// The per-user folder where a game keeps its saves: <root>/<identity>, the
// root being $XDG_DATA_HOME/tarn (~/.local/share/tarn by default).
//
// A save is replaced whole or not at all: the new bytes go to a hidden
// temporary file beside it, reach the disk (fsync), and the file is renamed
// over the old save, after which the folder itself is flushed. Whenever the
// process dies, the save holds the old bytes or the new ones, never a part,
// a mix or nothing. A write that fails (a full disk, a read-only folder)
// leaves the old save as it was. A write cut short by the process dying can
// leave its hidden temporary file behind; it is never read or listed.
//
// Save names and identities are each one file name, so that nothing can be
// written outside the folder: not empty, no '/', '\' or zero byte, not
// starting with '.' (which also keeps "." and ".." out), at most 200 bytes.
// A bad one raises TarnException.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

class SaveFolder {
public:
    // root: the folder that holds every game's save folder (empty when there
    // is none: writes then fail); gameName: made into the first identity by
    // IdentityFor.
    SaveFolder(std::filesystem::path root, std::string_view gameName);

    // $XDG_DATA_HOME/tarn when that is an absolute path, else
    // $HOME/.local/share/tarn, else the same below the home folder of the
    // user database; empty when no home is known.
    static std::filesystem::path UserRoot();
    // An identity made from a game's name (a folder, archive or program
    // name): what would be refused is cut or replaced; "game" when nothing
    // usable is left.
    static std::string IdentityFor(std::string_view gameName);

    // Throws TarnException for a bad identity, which is then not changed.
    void SetIdentity(std::string_view identity);
    const std::string& GetIdentity() const { return identity; }
    // root/identity; empty when there is no root. It is created, with its
    // parents (private to the user), by the first write.
    std::filesystem::path GetPath() const;

    // Every name below throws TarnException when it is no usable save name.

    // True once the bytes have replaced the save; false, with the reason in
    // problem, when the old save (or none) is left in place.
    bool Write(std::string_view name, std::string_view bytes, std::string& problem);
    // The save's bytes; nullopt when there is no such save, or, with the
    // reason in problem, when it cannot be read (not a regular file).
    std::optional<std::string> Read(std::string_view name, std::string& problem) const;
    // True when the save was there and is now gone; false, with the reason in
    // problem when there is one, otherwise.
    bool Remove(std::string_view name, std::string& problem);
    // The names of the saves, sorted by their bytes; empty when the folder
    // does not exist yet.
    std::vector<std::string> List() const;

private:
    std::filesystem::path PathOf(std::string_view name) const;

    std::filesystem::path root;
    std::string identity;
};

}  // namespace Tarn
