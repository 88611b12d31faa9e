// The pure parts of developer mode: batching an editor's save steps, the
// folder watcher, and taking a failure text apart and wrapping it.

#include "ChangeSettler.h"
#include "ErrorReport.h"
#include "FolderWatcher.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

using Tarn::ChangeSettler;
using namespace std::chrono_literals;

TEST(ChangeSettlerTest, OneSaveInSeveralStepsIsOneBatch)
{
    ChangeSettler settler(100ms);
    const auto start = ChangeSettler::Clock::now();
    // Vim: its probe file, the swap file, a backup, then the file itself.
    for (const char* step : {"4913", ".main.lua.swp", "main.lua~", "main.lua", "lib/.#util.lua", "main.lua"})
        settler.Add(step, start);
    settler.Add("lib/util.lua", start + 60ms);
    EXPECT_TRUE(settler.Take(start + 100ms).empty()) << "still saving";
    EXPECT_EQ(settler.Take(start + 160ms), (std::vector<std::string>{"lib/util.lua", "main.lua"}));
    EXPECT_TRUE(settler.Take(start + 1s).empty()) << "handed out once";
}

TEST(ChangeSettlerTest, ScratchNames)
{
    for (const char* name : {".hidden", "a/.b.swp", "x.swx", "x.swo", "main.lua~", "4913", "a/"})
        EXPECT_TRUE(ChangeSettler::IsScratch(name)) << name;
    for (const char* name : {"main.lua", "a/b.png", "4914", "level~1.txt", "swp"})
        EXPECT_FALSE(ChangeSettler::IsScratch(name)) << name;
}

// Polls until the watcher has reported every path in expected, or a deadline.
std::vector<std::string> PollFor(Tarn::FolderWatcher& watcher, const std::vector<std::string>& expected)
{
    std::vector<std::string> changed;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        watcher.Poll(changed);
        bool all = true;
        for (const std::string& path : expected)
            all = all && std::find(changed.begin(), changed.end(), path) != changed.end();
        if (all) break;
        std::this_thread::sleep_for(5ms);
    }
    return changed;
}

bool Has(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(FolderWatcherTest, SeesFilesInSubFoldersNewFoldersAndSingleFiles)
{
    TempFolder root;
    TempFolder elsewhere;
    root.Write("art/old.png", "1");
    root.Write(".git/HEAD", "1");
    const std::string archive = elsewhere.Write("assets.pak", "1").string();
    Tarn::FolderWatcher watcher(root.Path().string());
    ASSERT_EQ(watcher.TakeProblems(), std::vector<std::string>{});
    watcher.WatchFile(archive);

    root.Write("art/old.png", "2");
    root.Write(".git/HEAD", "2");
    root.Write("main.lua", "x");
    elsewhere.Write("other.pak", "1");
    elsewhere.Write("assets.pak", "2");
    // A folder made after the watch began, with a file already in it.
    root.Write("levels/deep/one.txt", "1");
    std::vector<std::string> changed = PollFor(watcher, {"art/old.png", "main.lua", archive, "levels/deep/one.txt"});
    EXPECT_TRUE(Has(changed, "art/old.png"));
    EXPECT_TRUE(Has(changed, "main.lua"));
    EXPECT_TRUE(Has(changed, archive));
    EXPECT_TRUE(Has(changed, "levels/deep/one.txt"));
    EXPECT_FALSE(Has(changed, ".git/HEAD"));
    EXPECT_FALSE(Has(changed, elsewhere.Path().string() + "/other.pak"));
    EXPECT_FALSE(Has(changed, "other.pak"));

    // The new folder is watched from now on.
    root.Write("levels/deep/two.txt", "1");
    changed = PollFor(watcher, {"levels/deep/two.txt"});
    EXPECT_TRUE(Has(changed, "levels/deep/two.txt"));
}

// Links to folders are followed once: two links to the root and one to the
// parent cost nothing, a folder below the root is known by its own path, and
// a folder outside it by the link's.
TEST(FolderWatcherTest, FollowsEachLinkedFolderOnceAndNeverLoops)
{
    TempFolder root;
    TempFolder elsewhere;
    root.Write("levels/one.txt", "1");
    elsewhere.Write("art/hero.png", "1");
    for (const auto& [link, target] : {std::pair<const char*, std::filesystem::path>{"a", "."},
                                       {"b", "."},
                                       {"levels/up", ".."},
                                       {"alias", "levels"},
                                       {"shared", elsewhere.Path()}})
        std::filesystem::create_directory_symlink(target, root.Path() / link);
    Tarn::FolderWatcher watcher(root.Path().string());
    EXPECT_EQ(watcher.TakeProblems(), std::vector<std::string>{});

    root.Write("main.lua", "2");
    root.Write("levels/one.txt", "2");
    elsewhere.Write("art/hero.png", "2");
    const std::vector<std::string> changed = PollFor(watcher, {"main.lua", "levels/one.txt", "shared/art/hero.png"});
    std::vector<std::string> sorted = changed;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"levels/one.txt", "main.lua", "shared/art/hero.png"}));
}

// Folders come and go: each removed folder gives its watch back, so the
// thousands of folders a build or an editor makes and removes never use up
// the watcher, and a new folder is still watched after them.
TEST(FolderWatcherTest, RemovedFoldersGiveTheirWatchesBack)
{
    // In memory where the system has such a folder: disks make folders slowly.
    const std::filesystem::path memory = "/dev/shm";
    TempFolder root(std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path());
    Tarn::FolderWatcher watcher(root.Path().string());
    std::vector<std::string> changed;
    // 5 folders at a time, 5,000 in all: more than the watcher ever watches at once.
    for (int i = 0; i < 1000; ++i) {
        for (const char* folder : {"a", "b", "c", "d"}) root.Write(std::string("scratch/") + folder + "/file.txt", "1");
        changed = PollFor(watcher, {"scratch/d/file.txt"});
        ASSERT_TRUE(Has(changed, "scratch/d/file.txt")) << "folder " << i * 5;
        std::filesystem::remove_all(root.Path() / "scratch");
        changed.clear();
        watcher.Poll(changed);
    }
    root.Write("last/file.txt", "1");
    EXPECT_TRUE(Has(PollFor(watcher, {"last/file.txt"}), "last/file.txt"));
    EXPECT_EQ(watcher.TakeProblems(), std::vector<std::string>{});
}

TEST(ErrorReportTest, TakesTheFailureApart)
{
    const struct {
        const char* text;
        const char* message;
        const char* file;
        int line;
        bool traceback;
    } cases[] = {
        {"[C]:-1(global error) main.lua:7: boom\nstack traceback:\n\t[C]: ?", "main.lua:7: boom", "main.lua", 7, true},
        {"main.lua:3(global Update) lib/util.lua:12: attempt to index a nil value\nstack traceback:\n",
         "lib/util.lua:12: attempt to index a nil value", "lib/util.lua", 12, true},
        {"main.lua:2: '=' expected near 'x'", "main.lua:2: '=' expected near 'x'", "main.lua", 2, false},
        {"main.lua is missing", "main.lua is missing", "", 0, false},
        {"main.lua:3(global Update) Runtime error\nstack traceback:", "main.lua:3(global Update) Runtime error", "", 0,
         true},
        {"main.lua defines no function Draw: ...", "main.lua defines no function Draw: ...", "", 0, false},
        {"x.lua:99999999999999: huge", "x.lua:99999999999999: huge", "", 0, false},
        {"", "", "", 0, false},
    };
    for (const auto& c : cases) {
        const Tarn::ErrorReport report = Tarn::ErrorReport::Parse(c.text);
        EXPECT_EQ(report.message, c.message) << c.text;
        EXPECT_EQ(report.file, c.file) << c.text;
        EXPECT_EQ(report.line, c.line) << c.text;
        EXPECT_EQ(!report.traceback.empty(), c.traceback) << c.text;
    }
}

}  // namespace
