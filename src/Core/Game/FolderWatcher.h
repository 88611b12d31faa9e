#pragma once
// Watches a folder and its sub-folders (inotify), and single files elsewhere,
// for files written, renamed into place or removed. Poll never blocks; new
// sub-folders are watched as they appear, and removed ones give their
// watches back. Paths are reported as given to the watcher: relative to the
// root folder for the files below it. Symbolic links to folders are
// followed, but a folder is watched once however many links reach it (two
// links to "." cost nothing), and by its own path when it has one below the
// root.

#include <map>
#include <string>
#include <vector>

namespace Tarn {

class FolderWatcher {
public:
    // Watches root and every folder below it, except hidden ones (".git").
    // Nothing is watched when inotify is unavailable; Problem() says why.
    explicit FolderWatcher(const std::string& root);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Also watches one file outside the root (its folder, for that file).
    void WatchFile(const std::string& path);

    // Appends the paths changed since the last call; false when none.
    bool Poll(std::vector<std::string>& changed);

    // What went wrong since the last call, each kind of trouble once per
    // watcher: inotify unavailable, a folder that cannot be watched, the
    // system's limit of watches (named, with its number), the watcher's own
    // limit of folders. Empty while watching works.
    std::vector<std::string> TakeProblems();

private:
    enum Trouble { unavailable = 1, folderRefused = 2, systemLimit = 4, ownLimit = 8 };

    // Watches a folder below the root and the folders in it, then the
    // folders that links in them reach; for a new folder, reports the files
    // already in it (they may have been written before the watch began).
    void WatchTree(const std::string& folder, std::vector<std::string>* found);
    // The same for one folder, setting aside the links it holds.
    void WatchFolder(const std::string& folder, std::vector<std::string>* found, std::vector<std::string>& links);
    int AddWatch(const std::string& folder);
    // A folder moved away: its watches and those below it go.
    void Unwatch(const std::string& folder);
    // The kernel dropped a watch (its folder is gone).
    void Dropped(int watch);
    void Report(Trouble trouble, const std::string& text);

    int descriptor = -1;
    std::string root;
    // Watch descriptor -> the folder's path as reported ("" for the root).
    std::map<int, std::string> folders;
    // Files watched outside the root: their folder's watch -> their name and path.
    std::multimap<int, std::pair<std::string, std::string>> singleFiles;
    int reported = 0;  // the Troubles reported so far
    std::vector<std::string> problems;
};

}  // namespace Tarn
