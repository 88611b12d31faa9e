// Every example game runs cleanly, repeats exactly with --fixed-dt, and
// looks like its committed reference picture. Each run keeps its saves in a
// fresh folder of its own: never in the user's, never left from an earlier run.

#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

struct Example {
    std::string name;
    std::string game;  // what to give tarn: the folder, or the packed game
};

// The examples staged in the build tree: folders with a main.lua, and
// packed games (game.pak).
std::vector<Example> StagedExamples()
{
    std::vector<Example> examples;
    for (const auto& entry : fs::directory_iterator(TARN_EXAMPLES)) {
        const std::string name = entry.path().filename().string();
        if (fs::exists(entry.path() / "main.lua"))
            examples.push_back({name, entry.path().string()});
        else if (fs::exists(entry.path() / "game.pak"))
            examples.push_back({name, (entry.path() / "game.pak").string()});
    }
    return examples;
}

// The reference pictures: 150 frames of 1/50 s each (3 seconds of game time).
// Pictures may differ from the reference by driver rounding: a colour
// channel by at most 8 levels, or any amount in at most 1 pixel in 1000
// (edges of lines and rotated images).
constexpr int channelTolerance = 8;
constexpr int pixelsPerAllowedDifference = 1000;
const std::vector<std::string> referenceRun = {"--frames", "150", "--fixed-dt", "0.02", "--exit-on-error"};

// Runs tarn with its saves below saves (XDG_DATA_HOME).
TarnResult RunWithSaves(const std::vector<std::string>& arguments, const TempFolder& saves)
{
    return RunTarn(arguments, ".", {{"XDG_DATA_HOME", saves.Path().string()}});
}

TarnResult RunForPicture(const Example& example, const fs::path& picture)
{
    std::vector<std::string> arguments = referenceRun;
    arguments.insert(arguments.end(), {"--screenshot", picture.string(), example.game});
    const TempFolder saves;
    return RunWithSaves(arguments, saves);
}

TEST(ExamplesTest, EveryExampleRunsCleanly)
{
    const std::vector<Example> examples = StagedExamples();
    EXPECT_GE(examples.size(), 4u);
    for (const Example& example : examples) {
        const TempFolder saves;
        const TarnResult r = RunWithSaves({"--frames", "60", "--exit-on-error", example.game}, saves);
        EXPECT_EQ(r.exitCode, 0) << example.game << "\n" << r.err;
        EXPECT_EQ(r.err, "") << example.game;
    }
}

TEST(ExamplesTest, DemoReadsItsArchive)
{
    const TarnResult r = RunTarn({"--frames", "1", std::string(TARN_EXAMPLES) + "/demo"});
    EXPECT_EQ(r.out, "Tarn demo: 5 pictures from assets.pak\n");
}

TEST(ExamplesTest, PackedGameRunsFromItsArchiveWithArguments)
{
    const TarnResult r =
        RunTarn({"--frames", "1", "--exit-on-error", std::string(TARN_EXAMPLES) + "/packed/game.pak", "hello"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "packed game: 17 live cells, hello\n");
}

// Set TARN_UPDATE_REFERENCES=1 to write the pictures of this run as the new
// references (tests/games/reference/NAME.png), after checking them by eye.
TEST(ExamplesTest, PicturesMatchTheReferences)
{
    const bool update =
        std::getenv("TARN_UPDATE_REFERENCES") != nullptr && std::string(std::getenv("TARN_UPDATE_REFERENCES")) == "1";
    TempFolder pictures;
    for (const Example& example : StagedExamples()) {
        const fs::path picture = pictures.Path() / (example.name + ".png");
        const TarnResult r = RunForPicture(example, picture);
        ASSERT_EQ(r.exitCode, 0) << example.name << "\n" << r.err;
        const fs::path reference = fs::path(TARN_REFERENCES) / (example.name + ".png");
        if (update) {
            fs::copy_file(picture, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(reference)) << reference << " is missing: run with TARN_UPDATE_REFERENCES=1";
        const Screenshot actual = ReadPng(picture.string());
        EXPECT_EQ(CompareScreenshots(actual, ReadPng(reference.string()), channelTolerance,
                                     actual.width * actual.height / pixelsPerAllowedDifference),
                  "")
            << example.name << " differs from " << reference
            << " (if the change is meant, refresh it with TARN_UPDATE_REFERENCES=1)";
    }
}

TEST(ExamplesTest, FixedDtRunsRepeatExactly)
{
    // Their paths come from worker threads; each walker waits for its path
    // before moving, so two runs write the same bytes.
    TempFolder pictures;
    for (const std::string name : {"demo", "coinmaze", "camera"}) {
        const Example example{name, std::string(TARN_EXAMPLES) + "/" + name};
        ASSERT_EQ(RunForPicture(example, pictures.Path() / (name + "-first.png")).exitCode, 0) << name;
        ASSERT_EQ(RunForPicture(example, pictures.Path() / (name + "-second.png")).exitCode, 0) << name;
        const std::string first = ReadWholeFile(pictures.Path() / (name + "-first.png"));
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == ReadWholeFile(pictures.Path() / (name + "-second.png"))) << name;
    }
}

// Left alone, the coin maze's player collects 11 coins and is caught within
// 6 seconds; the game then keeps the higher of that score and the saved best.
TEST(ExamplesTest, CoinMazeKeepsTheBestScore)
{
    const std::map<std::string, std::string> savedToKept = {
        {"", "110"}, {"50", "110"}, {"5000", "5000"}, {"not a number", "110"}};
    for (const auto& [saved, kept] : savedToKept) {
        const TempFolder saves;
        const fs::path best = saves.Path() / "tarn" / "coinmaze" / "best";
        if (!saved.empty()) saves.Write("tarn/coinmaze/best", saved);
        const TarnResult r = RunWithSaves(
            {"--frames", "300", "--fixed-dt", "0.02", "--exit-on-error", std::string(TARN_EXAMPLES) + "/coinmaze"},
            saves);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadWholeFile(best), kept) << "saved: " << saved;
    }
}

}  // namespace
