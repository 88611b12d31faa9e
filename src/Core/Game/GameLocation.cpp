/*
 * Finds a game archive appended to the running program and, at launch, moves into the game's
 * folder and adds its archive so that "main.lua" is taken from there. FindFusedGame gives the
 * archive's start and the program's folder; EnterGame uses that, or else the first argument when
 * it names a folder or an archive file.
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

}  // namespace

std::optional<FusedGame> FindFusedGame()
{
    const std::optional<std::uint64_t> start = ArchiveLocator::FindAppendedArchive(ownProgram);
    if (!start) return std::nullopt;
    std::error_code error;
    const fs::path program = fs::read_symlink(ownProgram, error);
    // When the link cannot be read the folder is empty, so EnterGame stays in the working folder
    // but still adds the archive.
    return FusedGame{error ? std::string() : program.parent_path().string(), *start};
}

bool EnterGame(CommandLine& line, const std::optional<FusedGame>& fused)
{
    std::string folder;
    std::string archive;
    std::uint64_t archiveStart = 0;
    std::error_code error;
    if (fused) {
        folder = fused->folder;
        archive = ownProgram;
        archiveStart = fused->archiveStart;
    } else if (line.args.size() >= 2) {
        const std::string& named = line.args[1];
        if (fs::is_directory(named, error)) {
            folder = named;
        } else if (ArchiveLocator::IsArchiveFile(named)) {
            // Found again after the change of folder: by its absolute path.
            archive = fs::absolute(named, error).string();
            // "games/x.pak" gives the folder "games"; a bare "x.pak" gives an empty folder, so the
            // working folder is kept.
            folder = fs::path(named).parent_path().string();
        }
    }
    // A script or no argument: the parsed command line stands unchanged.
    if (folder.empty() && archive.empty()) return true;

    line.options.entryScript = "main.lua";
    if (!folder.empty()) {
        // Made absolute before the change of folder, so a relative screenshot path still means the
        // launch folder.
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
