#include "FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t fileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;
// A game folder has a few dozen folders; a watch on a whole home folder by
// mistake stops here instead of using up the system's watches.
constexpr std::size_t mostFolders = 4096;

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

bool IsBelow(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The number of inotify watches this user may have: the user namespace's
// own limit where the kernel has one, else the system-wide setting.
std::string WatchLimit()
{
    for (const char* setting : {"/proc/sys/user/max_inotify_watches", "/proc/sys/fs/inotify/max_user_watches"}) {
        std::ifstream file(setting);
        long long limit = 0;
        if (file >> limit) return std::to_string(limit);
    }
    return "?";
}

}  // namespace

FolderWatcher::FolderWatcher(const std::string& root) : root(root)
{
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        Report(unavailable, std::string("cannot watch files: ") + std::strerror(errno));
        return;
    }
    WatchTree("", nullptr);
}

void FolderWatcher::Report(Trouble trouble, const std::string& text)
{
    if ((reported & trouble) != 0) return;
    reported |= trouble;
    problems.push_back(text);
}

std::vector<std::string> FolderWatcher::TakeProblems() { return std::exchange(problems, {}); }

FolderWatcher::~FolderWatcher()
{
    if (descriptor >= 0) close(descriptor);
}

int FolderWatcher::AddWatch(const std::string& folder)
{
    if (descriptor < 0) return -1;
    const int watch = inotify_add_watch(descriptor, folder.c_str(), fileEvents | IN_ONLYDIR);
    if (watch >= 0) return watch;
    if (errno == ENOSPC)
        Report(systemLimit, "the system's limit of " + WatchLimit() +
                                " inotify watches is reached (sysctl fs.inotify.max_user_watches): " + folder +
                                " and the folders made after it are not watched");
    else if (errno != ENOENT)  // a folder already gone needs no watch
        Report(folderRefused, "cannot watch " + folder + ": " + std::strerror(errno));
    return -1;
}

void FolderWatcher::WatchTree(const std::string& folder, std::vector<std::string>* found)
{
    // Real folders first, so that a folder a link also reaches is known by
    // its own path; then, one by one, the folders links lead to.
    std::vector<std::string> links;
    WatchFolder(folder, found, links);
    while (!links.empty()) {
        const std::string link = std::move(links.back());
        links.pop_back();
        WatchFolder(link, found, links);
    }
}

void FolderWatcher::WatchFolder(const std::string& folder, std::vector<std::string>* found,
                                std::vector<std::string>& links)
{
    if (folders.size() >= mostFolders) {
        Report(ownLimit, "more than " + std::to_string(mostFolders) + " folders: the rest is not watched");
        return;
    }
    const fs::path full = folder.empty() ? fs::path(root) : fs::path(root) / folder;
    const int watch = AddWatch(full.string());
    // A folder watched already (the kernel gives the same watch for the same
    // folder, however it is reached) is not entered again: links never loop.
    if (watch < 0 || !folders.emplace(watch, folder).second) return;
    std::error_code error;
    for (fs::directory_iterator entry(full, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsHidden(name)) continue;
        std::error_code typeError;
        if (entry->is_directory(typeError)) {
            if (entry->is_symlink(typeError))
                links.push_back(Join(folder, name));
            else
                WatchFolder(Join(folder, name), found, links);
        } else if (found != nullptr) {
            found->push_back(Join(folder, name));
        }
    }
}

void FolderWatcher::Unwatch(const std::string& folder)
{
    for (auto entry = folders.begin(); entry != folders.end();) {
        if (entry->second == folder || IsBelow(entry->second, folder)) {
            inotify_rm_watch(descriptor, entry->first);
            entry = folders.erase(entry);
        } else {
            ++entry;
        }
    }
}

void FolderWatcher::Dropped(int watch)
{
    folders.erase(watch);
    singleFiles.erase(watch);
}

void FolderWatcher::WatchFile(const std::string& path)
{
    const fs::path file(path);
    const int watch = AddWatch(file.parent_path().empty() ? "." : file.parent_path().string());
    if (watch < 0) return;
    // Already watched as part of the tree: reported from there.
    if (folders.count(watch) != 0) return;
    singleFiles.emplace(watch, std::make_pair(file.filename().string(), path));
}

bool FolderWatcher::Poll(std::vector<std::string>& changed)
{
    if (descriptor < 0) return false;
    const std::size_t before = changed.size();
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_IGNORED) != 0) Dropped(event->wd);
            if (event->len == 0) continue;
            const std::string name = event->name;
            const auto folder = folders.find(event->wd);
            if (folder != folders.end()) {
                if (IsHidden(name)) continue;
                const std::string path = Join(folder->second, name);
                if ((event->mask & IN_ISDIR) != 0) {
                    // A folder renamed is watched again under its new name.
                    if ((event->mask & IN_MOVED_FROM) != 0) Unwatch(path);
                    if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) WatchTree(path, &changed);
                } else if ((event->mask & IN_CREATE) == 0) {
                    // Created files count when they are written and closed.
                    changed.push_back(path);
                }
                continue;
            }
            const auto [first, last] = singleFiles.equal_range(event->wd);
            for (auto file = first; file != last; ++file) {
                if (file->second.first != name || (event->mask & IN_CREATE) != 0) continue;
                // The file is reported by the path it was watched with.
                changed.push_back(file->second.second);
            }
        }
    }
    return changed.size() > before;
}

}  // namespace Tarn
