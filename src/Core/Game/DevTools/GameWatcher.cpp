#include "GameWatcher.h"

#include "Filesystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// Long enough for an editor's several steps of one save, short enough to feel at once.
constexpr auto settleTime = std::chrono::milliseconds(100);

// Paths outside the working folder stay absolute.
std::string Relative(const std::string& path)
{
    std::error_code error;
    const fs::path relative = fs::path(path).lexically_proximate(fs::current_path(error));
    return GameWatcher::NormalPath(relative.string());
}

}  // namespace

GameWatcher::GameWatcher(const std::vector<std::string>& ignoredFiles) : watcher("."), settler(settleTime)
{
    for (const std::string& path : ignoredFiles)
        if (!path.empty()) ignored.insert(Relative(path));
}

std::string GameWatcher::NormalPath(const std::string& path)
{
    return fs::path(path).lexically_normal().generic_string();
}

void GameWatcher::WatchArchives()
{
    for (const std::string& archive : Filesystem::Instance().GetArchivePaths()) {
        if (!watchedArchives.insert(archive).second) continue;
        const std::string relative = Relative(archive);
        // Those inside the folder are watched with it.
        if (relative.rfind("../", 0) == 0 || fs::path(relative).is_absolute()) watcher.WatchFile(archive);
    }
}

std::vector<std::string> GameWatcher::SettledChanges()
{
    WatchArchives();
    const auto now = ChangeSettler::Clock::now();
    raw.clear();
    watcher.Poll(raw);
    for (const std::string& path : raw) settler.Add(NormalPath(path), now);
    std::vector<std::string> changes = settler.Take(now);
    std::erase_if(changes, [this](const std::string& path) {
        std::error_code error;
        return ignored.count(path) != 0 || !fs::is_regular_file(path, error);
    });
    return changes;
}

}  // namespace Tarn
