/*
 * Finds the game and readies the process for it. FindFusedGame reports an archive appended to the
 * running program, with its offset and the program's folder and name. EnterGame takes that result,
 * or else the second command-line word as a folder or an archive. It then names the game, points
 * the entry script at main.lua, changes the working folder and hands any archive to the Filesystem
 * singleton.
 */
#include "GameLocation.h"

#include "ArchiveLocator.h"
#include "Filesystem.h"

#include <filesystem>
#include <system_error>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// The running program; readable even when its file was replaced meanwhile.
const char* const ownProgram = "/proc/self/exe";

// The name of the folder the path names, "" for the root.
std::string FolderName(const fs::path& folder)
{
    std::error_code error;
    // An empty path means the working folder; weakly_canonical turns "." or ".." into the real
    // folder, so running in /games/pong names the game "pong".
    const fs::path full = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, error), error);
    return full.filename().string();
}

}  // namespace

std::optional<FusedGame> FindFusedGame()
{
    const std::optional<std::uint64_t> start = ArchiveLocator::FindAppendedArchive(ownProgram);
    if (!start) return std::nullopt;
    std::error_code error;
    const fs::path program = fs::read_symlink(ownProgram, error);
    // An unreadable link still counts as fused: EnterGame then enters no folder and only adds the
    // program itself as an archive.
    if (error) return FusedGame{{}, {}, *start};
    return FusedGame{program.parent_path().string(), program.filename().string(), *start};
}

bool EnterGame(CommandLine& line, const std::optional<FusedGame>& fused)
{
    std::string folder;
    std::string archive;
    std::uint64_t archiveStart = 0;
    std::error_code error;
    std::string& gameName = line.options.gameName;
    if (fused) {
        folder = fused->folder;
        archive = ownProgram;
        archiveStart = fused->archiveStart;
        gameName = fused->name;
    } else if (line.args.size() >= 2) {
        const std::string& named = line.args[1];
        if (fs::is_directory(named, error)) {
            folder = named;
            gameName = FolderName(named);
        } else if (ArchiveLocator::IsArchiveFile(named)) {
            // Found again after the change of folder: by its absolute path.
            archive = fs::absolute(named, error).string();
            // For "games/space.pak" the folder is "games" and the name "space"; a bare "space.pak"
            // has no parent, so no folder is entered.
            folder = fs::path(named).parent_path().string();
            gameName = fs::path(named).stem().string();
        }
    }
    if (folder.empty() && archive.empty()) {
        gameName = FolderName(fs::path(line.options.entryScript).parent_path());
        return true;
    }

    line.options.entryScript = "main.lua";
    if (!folder.empty()) {
        if (!line.options.screenshot.empty())
            line.options.screenshot = fs::absolute(line.options.screenshot, error).string();
        fs::current_path(folder, error);
        if (error) {
            line.error = "cannot enter the game folder " + folder + ": " + error.message();
            return false;
        }
    }
    if (!archive.empty()) Filesystem::Instance().AddArchive(archive, archiveStart);
    return true;
}

}  // namespace Tarn
