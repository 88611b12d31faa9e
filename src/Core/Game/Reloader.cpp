#include "Reloader.h"

#include "Audio.h"
#include "Filesystem.h"
#include "Graphics.h"
#include "RunOptions.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// Long enough for an editor's several steps of one save, short enough to feel at once.
constexpr auto settleTime = std::chrono::milliseconds(100);

// The same file, however a script spelt its path ("./a//b.png" is "a/b.png").
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().generic_string(); }

// Paths outside the working folder stay absolute.
std::string Relative(const std::string& path)
{
    std::error_code error;
    const fs::path relative = fs::path(path).lexically_proximate(fs::current_path(error));
    return Normal(relative.string());
}

bool IsScript(const std::string& path) { return fs::path(path).extension() == ".lua"; }

}  // namespace

Reloader::Reloader(Graphics& graphics, Audio& audio, const RunOptions& options)
    : graphics(graphics), audio(audio), watcher("."), settler(settleTime)
{
    ReportProblems();
    for (const std::string* path : {&options.recordFile, &options.screenshot})
        if (!path->empty()) ignored.insert(Relative(*path));
}

void Reloader::ReportProblems()
{
    for (const std::string& problem : watcher.TakeProblems())
        std::cerr << "warning: live reload: " << problem << std::endl;
}

void Reloader::WatchArchives()
{
    for (const std::string& archive : Filesystem::Instance().GetArchivePaths()) {
        if (!watchedArchives.insert(archive).second) continue;
        const std::string relative = Relative(archive);
        // Those inside the folder are watched with it.
        if (relative.rfind("../", 0) == 0 || fs::path(relative).is_absolute()) watcher.WatchFile(archive);
    }
}

std::vector<std::string> Reloader::SettledChanges()
{
    WatchArchives();
    const auto now = ChangeSettler::Clock::now();
    raw.clear();
    watcher.Poll(raw);
    ReportProblems();
    for (const std::string& path : raw) settler.Add(Normal(path), now);
    std::vector<std::string> changes = settler.Take(now);
    std::erase_if(changes, [this](const std::string& path) {
        std::error_code error;
        return ignored.count(path) != 0 || !fs::is_regular_file(path, error);
    });
    return changes;
}

bool Reloader::AnythingChanged() { return !SettledChanges().empty(); }

bool Reloader::GameChanged()
{
    const std::vector<std::string> changes = SettledChanges();
    bool restart = false;
    for (const std::string& path : changes) {
        const auto names = [&path](const std::string& loaded) { return Normal(loaded) == path; };
        // Both run: one file may be an image and a sound at once.
        const bool images = graphics.ReloadFiles(names);
        const bool sounds = audio.ReloadFiles(names);
        if (IsScript(path) || !(images || sounds)) restart = true;
    }
    return restart;
}

}  // namespace Tarn
