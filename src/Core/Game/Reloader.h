#pragma once
// Live reload in developer mode: watches the game's folder (and the archives
// added from elsewhere) and says, between frames, what a change asks for.
// Images, fonts and sounds whose files changed are loaded again under their
// handles at once; any other change (a script, a data file, an archive)
// asks for the game to restart.

#include "ChangeSettler.h"
#include "FolderWatcher.h"

#include <set>
#include <string>
#include <vector>

namespace Tarn {

class Audio;
class Graphics;
struct RunOptions;

class Reloader {
public:
    // Watches the working folder, the game's. The files the run itself
    // writes (the recording, the screenshot) are not the game's.
    Reloader(Graphics& graphics, Audio& audio, const RunOptions& options);

    // Between frames: reloads changed images, fonts and sounds; true when
    // anything else changed and the game must restart.
    bool GameChanged();
    // True when anything changed (the error view restarts on every change).
    bool AnythingChanged();

private:
    // The game's files changed since the last call, once their saves have
    // settled; files that no longer exist are left out.
    std::vector<std::string> SettledChanges();
    void WatchArchives();
    // Each of the watcher's troubles, once, as a warning on std::cerr.
    void ReportProblems();

    Graphics& graphics;
    Audio& audio;
    FolderWatcher watcher;
    ChangeSettler settler;
    std::set<std::string> ignored;
    std::set<std::string> watchedArchives;
    std::vector<std::string> raw;
};

}  // namespace Tarn
