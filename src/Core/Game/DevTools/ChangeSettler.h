#pragma once
// Turns a stream of changed paths into one batch per save. Editors save in
// several steps (a scratch file written, then renamed over the real one;
// backups made and removed), and a game's files are often saved together:
// the batch is handed out once nothing has changed for a quiet moment.
// Editors' scratch and backup names never enter a batch.

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace Tarn {

class ChangeSettler {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChangeSettler(Clock::duration quiet) : quiet(quiet) {}

    void Add(const std::string& path, Clock::time_point now);

    // The distinct paths changed, in name order, once quiet has passed since
    // the last change; empty before that, and when nothing changed.
    std::vector<std::string> Take(Clock::time_point now);

    // Names editors use for files that are not the game's: hidden ones
    // (".main.lua.swp", ".#main.lua"), backups ("main.lua~"), Vim's swap
    // files and its "4913" probe.
    static bool IsScratch(const std::string& path);

private:
    Clock::duration quiet;
    Clock::time_point lastChange;
    std::set<std::string> pending;
};

}  // namespace Tarn
