#pragma once
// Watches a folder and its sub-folders (inotify), and single files elsewhere,
// for files written, renamed into place or removed. Poll never blocks; new
// sub-folders are watched as they appear. Paths are reported as given to the
// watcher: relative to the root folder for the files below it.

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

    // Empty while watching works.
    const std::string& Problem() const { return problem; }

private:
    // Watches a folder below the root and, when it is new, reports the files
    // already in it (they may have been written before the watch began).
    void WatchTree(const std::string& folder, std::vector<std::string>* found);
    int AddWatch(const std::string& folder);

    int descriptor = -1;
    std::string root;
    // Watch descriptor -> the folder's path as reported ("" for the root).
    std::map<int, std::string> folders;
    // Files watched outside the root: their folder's watch -> their name and path.
    std::multimap<int, std::pair<std::string, std::string>> singleFiles;
    std::string problem;
};

}  // namespace Tarn
