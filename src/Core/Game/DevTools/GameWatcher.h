#pragma once
// Developer mode's watch over the game's files: the working folder (the
// game's) and the archives added from elsewhere. Hands out the files an
// editor changed, once their saves have settled, by their normal path.

#include "ChangeSettler.h"
#include "FolderWatcher.h"

#include <set>
#include <string>
#include <vector>

namespace Tarn {

class GameWatcher {
public:
    // ignored: files the run itself writes (the recording, the screenshot),
    // which are not the game's.
    explicit GameWatcher(const std::vector<std::string>& ignored);

    // The game's files changed since the last call, once their saves have
    // settled, in name order; files that no longer exist are left out.
    std::vector<std::string> SettledChanges();

    // The same file, however a script spelt its path ("./a//b.png" is
    // "a/b.png"), as SettledChanges names it.
    static std::string NormalPath(const std::string& path);

    // What went wrong with the watch since the last call, each kind of
    // trouble once; empty while watching works.
    std::vector<std::string> TakeProblems() { return watcher.TakeProblems(); }

private:
    void WatchArchives();

    FolderWatcher watcher;
    ChangeSettler settler;
    std::set<std::string> ignored;
    std::set<std::string> watchedArchives;
    std::vector<std::string> raw;
};

}  // namespace Tarn
