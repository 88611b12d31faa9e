// Every example game runs a few frames cleanly: no error, nothing on stderr.

#include "Support/TarnProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExamplesTest, EveryExampleRunsCleanly)
{
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARN_EXAMPLES)) {
        if (!std::filesystem::exists(entry.path() / "main.lua")) continue;
        ++examples;
        const TarnResult r = RunTarn({"--frames", "60", "--exit-on-error", entry.path().string()});
        EXPECT_EQ(r.exitCode, 0) << entry.path() << "\n" << r.err;
        EXPECT_EQ(r.err, "") << entry.path();
    }
    EXPECT_GT(examples, 0);
}

TEST(ExamplesTest, DemoReadsItsArchive)
{
    const TarnResult r = RunTarn({"--frames", "1", std::string(TARN_EXAMPLES) + "/demo"});
    EXPECT_EQ(r.out, "Tarn demo: 5 pictures from assets.pak\n");
}

}  // namespace
