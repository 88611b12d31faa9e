/*
 * Tests SaveFolder, which keeps a game's saves as files in a private folder named by an identity
 * under a user root. Write, Read and Remove take a save name and raise TarnException for names
 * that could reach outside the folder; other failures come back through a `problem` string. Write
 * must replace a save whole, so a failed or killed write leaves the previous version and hides its
 * temporary file from List. The last test runs a separate rewriter program, kills it at random
 * moments and checks that the save left behind is always one whole version.
 */
#include "SaveFolder.h"

#include "Exceptions.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Tarn::SaveFolder;

// Sorted names of everything in a folder, hidden and temporary files included, to check what
// SaveFolder left on disk.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveFolderTest : public ::testing::Test {
protected:
    TempFolder home;
    // Identity "maze" under <home>/tarn, so saves live in <home>/tarn/maze.
    SaveFolder saves{home.Path() / "tarn", "maze"};
    // Receives each failure's message; tests clear it when they need to see a new one.
    std::string problem;
};

TEST_F(SaveFolderTest, WritesReadsListsAndRemovesWholeSaves)
{
    EXPECT_EQ(saves.GetPath(), home.Path() / "tarn" / "maze");
    // Before any write the folder need not exist: the list is empty, Read gives nullopt, Remove
    // false, and none of them sets a problem.
    EXPECT_TRUE(saves.List().empty());
    EXPECT_EQ(saves.Read("best", problem), std::nullopt);
    EXPECT_FALSE(saves.Remove("best", problem));
    EXPECT_EQ(problem, "");

    // Ten bytes with a zero and a 0xFF byte, so contents must be handled as binary.
    const std::string bytes("score\0\xff 12", 10);
    ASSERT_TRUE(saves.Write("best", bytes, problem)) << problem;
    ASSERT_TRUE(saves.Write("slot 2.sav", "", problem)) << problem;
    // Writing an existing save replaces it.
    ASSERT_TRUE(saves.Write("best", bytes + "!", problem)) << problem;
    EXPECT_EQ(saves.Read("best", problem), bytes + "!");
    EXPECT_EQ(saves.Read("slot 2.sav", problem), "");
    EXPECT_EQ(saves.List(), (std::vector<std::string>{"best", "slot 2.sav"}));
    // Nothing but the saves themselves, and private to the user.
    EXPECT_EQ(FilesIn(saves.GetPath()), saves.List());
    // The folder is made with owner-only permissions (0700).
    EXPECT_EQ(fs::status(saves.GetPath()).permissions() & fs::perms::all, fs::perms::owner_all);

    EXPECT_TRUE(saves.Remove("best", problem));
    // A second Remove answers false without setting a problem.
    EXPECT_FALSE(saves.Remove("best", problem));
    EXPECT_EQ(saves.Read("best", problem), std::nullopt);
    EXPECT_EQ(saves.List(), std::vector<std::string>{"slot 2.sav"});
    EXPECT_EQ(problem, "");
}

TEST_F(SaveFolderTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    const std::string tooLong(201, 'a');
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "Bad save name \"\": it is empty"},
        {"..", "Bad save name \"..\": it starts with '.'"},
        {".", "Bad save name \".\": it starts with '.'"},
        {".hidden", "Bad save name \".hidden\": it starts with '.'"},
        {"../escape", "Bad save name \"../escape\": it contains '/' or '\\'"},
        {"/etc/passwd", "Bad save name \"/etc/passwd\": it contains '/' or '\\'"},
        {"sub/file", "Bad save name \"sub/file\": it contains '/' or '\\'"},
        {"..\\escape", "Bad save name \"..\\escape\": it contains '/' or '\\'"},
        {std::string("best\0/../../x", 13), "Bad save name \"best?/../../x\": it contains a zero byte"},
        {tooLong, "Bad save name \"" + std::string(60, 'a') + "...\": it is longer than 200 bytes"},
    };
    // Long names are cut to 60 bytes in the message and a zero byte is shown as '?'. Every bad
    // name must raise from all three operations.
    for (const auto& c : cases) {
        for (int operation = 0; operation < 3; ++operation) {
            try {
                if (operation == 0) saves.Write(c.name, "x", problem);
                if (operation == 1) saves.Read(c.name, problem);
                if (operation == 2) saves.Remove(c.name, problem);
                ADD_FAILURE() << "accepted " << c.name;
            } catch (const Tarn::TarnException& e) {
                EXPECT_EQ(e.what(), c.message);
            }
        }
    }
    // 200 bytes is the longest accepted name.
    EXPECT_TRUE(saves.Write(std::string(200, 'a'), "x", problem)) << problem;
    // Nothing was written anywhere else.
    EXPECT_EQ(FilesIn(home.Path()), std::vector<std::string>{"tarn"});
    EXPECT_EQ(FilesIn(home.Path() / "tarn"), std::vector<std::string>{"maze"});
}

TEST_F(SaveFolderTest, IdentitiesAreOneFolderName)
{
    // Identities are checked like save names; after the failed calls the one given at construction
    // still holds.
    EXPECT_THROW(saves.SetIdentity(".."), Tarn::TarnException);
    EXPECT_THROW(saves.SetIdentity("a/b"), Tarn::TarnException);
    EXPECT_THROW(saves.SetIdentity(""), Tarn::TarnException);
    EXPECT_EQ(saves.GetIdentity(), "maze");
    saves.SetIdentity("Coin Maze");
    EXPECT_EQ(saves.GetPath(), home.Path() / "tarn" / "Coin Maze");

    const struct {
        const char* gameName;
        const char* identity;
    } defaults[] = {
        {"maze", "maze"}, {"..", "game"}, {"", "game"}, {".maze", "maze"}, {"a\\b", "a_b"}, {"my game", "my game"},
    };
    // IdentityFor drops leading dots, turns '\\' into '_', and uses "game" when nothing is left,
    // as for ".." or "".
    for (const auto& d : defaults) EXPECT_EQ(SaveFolder::IdentityFor(d.gameName), d.identity) << d.gameName;
}

TEST_F(SaveFolderTest, AFailedWriteKeepsTheOldSaveAndLeavesNothingBehind)
{
    ASSERT_TRUE(saves.Write("best", "old", problem));
    // A write that stops part of the way, as on a full disk: the file size
    // limit makes the system refuse bytes past it (EFBIG).
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the default
    // signal, which would end the test process.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // 4096 bytes is far below the 100000 to write, so the write stops partway.
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = saves.Write("best", std::string(100000, 'n'), problem);
    // Restored at once, before any check can end the test.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    // The system's message for EFBIG.
    EXPECT_EQ(problem, "File too large");
    EXPECT_EQ(saves.Read("best", problem), "old");
    // No temporary file from the failed write is left beside the save.
    EXPECT_EQ(FilesIn(saves.GetPath()), std::vector<std::string>{"best"});
}

TEST_F(SaveFolderTest, WhatIsNoSaveIsNeitherReadNorListed)
{
    ASSERT_TRUE(saves.Write("best", "1", problem));
    fs::create_directory(saves.GetPath() / "folder");
    // A file shaped like an interrupted write's temporary is not listed.
    std::ofstream(saves.GetPath() / ".best.tmp-abcdef") << "half a sa";
    EXPECT_EQ(saves.List(), std::vector<std::string>{"best"});
    EXPECT_EQ(saves.Read("folder", problem), std::nullopt);
    // Reading a folder fails with a message instead of looking like a missing save.
    EXPECT_EQ(problem, "it is not a readable file");
    problem.clear();
    // A folder in the way of a save: the write fails, the folder stays.
    EXPECT_FALSE(saves.Write("folder", "x", problem));
    EXPECT_EQ(problem, "Is a directory");
    EXPECT_TRUE(fs::is_directory(saves.GetPath() / "folder"));

    // A save folder that cannot be made: a file stands in its place.
    SaveFolder blocked(home.Path() / "tarn" / "maze" / "best", "x");
    problem.clear();
    EXPECT_FALSE(blocked.Write("a", "x", problem));
    EXPECT_NE(problem.find("cannot make the folder"), std::string::npos) << problem;
    // List on a folder that cannot exist is empty, without throwing.
    EXPECT_TRUE(blocked.List().empty());

    // No home at all.
    SaveFolder homeless({}, "x");
    EXPECT_EQ(homeless.GetPath(), fs::path());
    EXPECT_FALSE(homeless.Write("a", "x", problem));
    EXPECT_EQ(homeless.Read("a", problem), std::nullopt);
}

TEST_F(SaveFolderTest, TheRootFollowsTheXdgRules)
{
    // Sets or unsets XDG_DATA_HOME and HOME for one UserRoot call only, then puts the old values
    // back; they are copied first because setenv may invalidate the pointer getenv returned.
    const auto withEnvironment = [](const char* data, const char* home) {
        const auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        const char* oldData = std::getenv("XDG_DATA_HOME");
        const std::string keptData = oldData ? oldData : "";
        const char* oldHome = std::getenv("HOME");
        const std::string keptHome = oldHome ? oldHome : "";
        set("XDG_DATA_HOME", data);
        set("HOME", home);
        const fs::path root = SaveFolder::UserRoot();
        set("XDG_DATA_HOME", oldData ? keptData.c_str() : nullptr);
        set("HOME", oldHome ? keptHome.c_str() : nullptr);
        return root;
    };
    // An absolute XDG_DATA_HOME is used as is with "tarn" appended; unset or empty falls back to
    // HOME/.local/share.
    EXPECT_EQ(withEnvironment("/data", "/home/u"), fs::path("/data/tarn"));
    EXPECT_EQ(withEnvironment(nullptr, "/home/u"), fs::path("/home/u/.local/share/tarn"));
    EXPECT_EQ(withEnvironment("", "/home/u"), fs::path("/home/u/.local/share/tarn"));
    // Relative paths are not valid here: ignored.
    EXPECT_EQ(withEnvironment("data", "/home/u"), fs::path("/home/u/.local/share/tarn"));
    // Without HOME, the home folder of the user database.
    const fs::path fallback = withEnvironment(nullptr, nullptr);
    // The fallback depends on the user account, so only its shape is checked: empty, or absolute
    // and ending in tarn.
    EXPECT_TRUE(fallback.empty() || (fallback.is_absolute() && fallback.filename() == "tarn")) << fallback;
}

// Kills a writer (tests/IO/Files/SaveRewriter.cpp) with SIGKILL at random
// moments while it rewrites one save as fast as it can: whenever it dies,
// the save is one whole version, never older than the last one seen, and
// the next writer reads it back whole.
TEST_F(SaveFolderTest, AKilledWriterLeavesOneWholeVersionOfItsSave)
{
    const fs::path save = home.Path() / "rewriter" / "slot";
    // A fresh seed each run; SCOPED_TRACE prints it with any failure so the same delays can be
    // replayed.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 60);
    // A header line, the eight-digit number 32768 times (262144 bytes) and a footer. "begin " is 6
    // bytes followed by 8 digits, so the header's newline sits at index 14, and a cut-off or mixed
    // file cannot equal any version.
    const auto version = [](long n) {
        char line[16];
        std::snprintf(line, sizeof line, "%08ld", n);
        std::string text = std::string("begin ") + line + "\n";
        for (int i = 0; i < 32768; ++i) text += line;
        return text + "\nend " + line + "\n";
    };

    constexpr int runs = 40;
    long lastSeen = 0;
    for (int run = 0; run < runs; ++run) {
        const std::string out = (home.Path() / ("out" + std::to_string(run))).string();
        const std::string err = (home.Path() / ("err" + std::to_string(run))).string();
        // Runs the rewriter with the home folder as root and the identity "rewriter"; its output
        // and errors go to per-run files.
        const pid_t writer =
            StartProgram(TARN_SAVE_REWRITER, {home.Path().string(), "rewriter"}, home.Path().string(), {}, out, err);
        // Until it is inside its loop (or has ended: a failure).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        bool ended = false;
        // Polls every 5 ms, for up to 30 seconds, until "wrote" appears in its output, and notes
        // whether it exited first.
        while (ReadWholeFile(out).find("wrote") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if ((ended = waitpid(writer, &status, WNOHANG) == writer)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(ended) << "exit code " << WEXITSTATUS(status) << ": " << ReadWholeFile(err);
        const std::string started = ReadWholeFile(out);
        // The output starts with "resumed " and the number of the version it found; substr(8)
        // skips those eight characters.
        ASSERT_EQ(started.rfind("resumed ", 0), 0u) << started;
        EXPECT_GE(std::stol(started.substr(8)), lastSeen) << "the writer read an older save than the last one seen";
        // A random pause of 0 to 60 ms lands the kill at a different point of the write cycle each
        // run.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(writer, SIGKILL);
        waitpid(writer, &status, 0);
        // It must have died of the signal, not exited by itself.
        ASSERT_TRUE(WIFSIGNALED(status)) << ReadWholeFile(err);

        const std::string bytes = ReadWholeFile(save.string());
        // Checks the header's shape before parsing, so a torn file fails here and not inside
        // std::stol.
        ASSERT_TRUE(bytes.size() > 15 && bytes.rfind("begin ", 0) == 0 && bytes[14] == '\n')
            << "run " << run << ": " << bytes.size() << " bytes";
        const long number = std::stol(bytes.substr(6, 8));
        // The whole file must equal the version its header names, which catches a mix of two
        // versions or a cut-off tail.
        ASSERT_EQ(bytes, version(number)) << "run " << run << ": a torn save";
        // Versions never go back from one run to the next.
        EXPECT_GE(number, lastSeen);
        lastSeen = number;
    }
    // The kills did land while a write was under way: their temporary files
    // (hidden, never read) are what is left of those writes.
    int killedMidWrite = 0;
    for (const auto& entry : fs::directory_iterator(save.parent_path()))
        if (entry.path().filename() != "slot") ++killedMidWrite;
    std::cout << killedMidWrite << " of " << runs << " kills landed in the middle of a write; the last save is version "
              << lastSeen << std::endl;
    EXPECT_GT(killedMidWrite, 0);
    // More versions than runs shows the writer saved several times per run.
    EXPECT_GT(lastSeen, runs);

    // A later read gets the last whole version, and lists the save alone.
    const SaveFolder reader(home.Path(), "rewriter");
    std::string problem;
    EXPECT_EQ(reader.Read("slot", problem), version(lastSeen)) << problem;
    EXPECT_EQ(reader.List(), std::vector<std::string>{"slot"});
}

}  // namespace
