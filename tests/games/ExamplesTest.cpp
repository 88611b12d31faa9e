// Every example game runs cleanly, repeats exactly with --fixed-dt, and
// looks like its committed reference picture.

#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

TarnResult RunForPicture(const Example& example, const fs::path& picture)
{
    std::vector<std::string> arguments = referenceRun;
    arguments.insert(arguments.end(), {"--screenshot", picture.string(), example.game});
    return RunTarn(arguments);
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExamplesTest, EveryExampleRunsCleanly)
{
    const std::vector<Example> examples = StagedExamples();
    EXPECT_GE(examples.size(), 3u);
    for (const Example& example : examples) {
        const TarnResult r = RunTarn({"--frames", "60", "--exit-on-error", example.game});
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
    // The demo's paths come from worker threads; it waits for each before
    // moving, so two runs write the same bytes.
    TempFolder pictures;
    const Example demo{"demo", std::string(TARN_EXAMPLES) + "/demo"};
    ASSERT_EQ(RunForPicture(demo, pictures.Path() / "first.png").exitCode, 0);
    ASSERT_EQ(RunForPicture(demo, pictures.Path() / "second.png").exitCode, 0);
    const std::string first = ReadBytes(pictures.Path() / "first.png");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadBytes(pictures.Path() / "second.png"));
}

}  // namespace
