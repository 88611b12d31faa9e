// The red error screen in pixels, through the real binary: a failing script
// keeps its window and shows the band, the heading and the failure text.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Whether any pixel of the area is (nearly) white.
    bool HasWhite(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                if (c[0] > 240 && c[1] > 240 && c[2] > 240) return true;
            }
        return false;
    }
};

const Rgb background{228, 65, 69}, band{241, 133, 136};

struct Case {
    const char* name;
    const char* script;  // nullptr: no main.lua at all
    bool message;
    int width, height;
};

TEST(ErrorScreenTest, ShowsTheFailure)
{
    const std::vector<Case> cases = {
        {"error in Init", "function Init() error('in init') end", true, 800, 600},
        {"error in Update", "function Init() end function Draw() end function Update() error('in update') end", true,
         800, 600},
        {"missing script", nullptr, true, 800, 600},
        {"no Draw", "function Init() end function Update() end", false, 800, 600},
        {"resized window", "function Init() Tarn.Graphics:Resize(500, 300) error('small') end", true, 500, 300},
        {"error while drawing into an image, scissored, subtracting, squashed",
         "local G, canvas = Tarn.Graphics\n"
         "function Init() canvas = G:CreateImage(64, 64) end function Update() end\n"
         "function Draw() G:SetTarget(canvas) G:SetScissor(0, 0, 1, 1) G:SetBlendMode('subtract')\n"
         "  G:PushTransform() G:Scale(0, 0) G:DrawRectangle(0, 0, 9, 9, true) error('mid-draw') end",
         true, 800, 600},
    };
    for (const Case& c : cases) {
        TempFolder game;
        if (c.script != nullptr) game.Write("main.lua", c.script);
        const TarnResult r = RunTarn({"--frames", "3", "--screenshot", "shot.png"}, game.Path().string());
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
        Shot shot;
        int channels = 0;
        unsigned char* pixels = stbi_load((game.Path() / "shot.png").c_str(), &shot.width, &shot.height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << c.name;
        shot.rgb.assign(pixels, pixels + shot.width * shot.height * 3);
        stbi_image_free(pixels);
        ASSERT_EQ(shot.width, c.width) << c.name;
        ASSERT_EQ(shot.height, c.height) << c.name;

        EXPECT_EQ(shot.At(c.width - 5, c.height - 5), background) << c.name;
        EXPECT_EQ(shot.At(c.width - 5, 30), background) << c.name;
        // The band keeps 10-pixel margins at the window's current width.
        EXPECT_EQ(shot.At(10, 10), band) << c.name;
        EXPECT_EQ(shot.At(c.width - 11, 59), band) << c.name;
        EXPECT_EQ(shot.At(c.width - 10, 59), background) << c.name;
        EXPECT_EQ(shot.At(12, 60), background) << c.name;
        EXPECT_TRUE(shot.HasWhite(14, 20, 120, 60)) << c.name << ": the heading";
        EXPECT_EQ(shot.HasWhite(14, 100, c.width, 140), c.message) << c.name << ": the message";
    }
}

Shot ReadShot(const std::filesystem::path& path)
{
    Shot shot;
    int channels = 0;
    if (unsigned char* pixels = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3)) {
        shot.rgb.assign(pixels, pixels + shot.width * shot.height * 3);
        stbi_image_free(pixels);
    }
    return shot;
}

TEST(ErrorScreenTest, KeysChangeNothing)
{
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    // A server of its own: on the shared one, windows of tests running
    // alongside could take the focus while the keys are typed.
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::map<std::string, std::string> environment{{"DISPLAY", display.Name()}};
    TempFolder game;
    game.Write("main.lua", "function Init() Tarn.Graphics:Rename('Tarn error screen test') error('stuck') end");
    const TarnResult quiet = RunTarn({"--frames", "2", "--screenshot", "quiet.png"}, game.Path().string(), environment);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;

    // No frame limit: the screen stays until the test closes the window, so
    // however slowly a busy machine runs, it cannot end before the keys are
    // typed. The failure text is written just before the screen starts.
    LiveProcess pressed(TARN_BINARY, {"--screenshot", "pressed.png"}, game.Path().string(), environment);
    ASSERT_TRUE(pressed.WaitForError([](const std::string& err) { return err.find("stuck") != std::string::npos; },
                                     std::chrono::seconds(60)))
        << pressed.Err();
    const std::string window = display.FindWindow("^Tarn error screen test$");
    ASSERT_FALSE(window.empty()) << "no window of that name";
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window})) << "the window could not take the focus";
    // Keys, among them the ones that commonly quit or restart.
    ASSERT_TRUE(display.XDoTool({"key", "--delay", "30", "Escape", "Return", "space", "r", "F5", "q"}))
        << "the keys could not be typed";
    ASSERT_TRUE(display.CloseWindow(window));
    EXPECT_EQ(pressed.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(pressed.Out(), "");
    EXPECT_EQ(pressed.Err(), quiet.err) << "the script ran again";
    const Shot before = ReadShot(game.Path() / "quiet.png");
    const Shot after = ReadShot(game.Path() / "pressed.png");
    ASSERT_FALSE(before.rgb.empty());
    EXPECT_EQ(before.rgb, after.rgb);
}

TEST(ErrorScreenTest, ExitOnErrorSkipsIt)
{
    TempFolder game;
    game.Write("main.lua", "function Init() error('x') end");
    // No frame limit: without --exit-on-error this run would wait for the window to close.
    const TarnResult r = RunTarn({"--exit-on-error", "--screenshot", "shot.png"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 2);
    // Not a single frame was presented.
    const std::string noFrame = "Cannot write the screenshot shot.png: no frame was presented\n";
    ASSERT_GE(r.err.size(), noFrame.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - noFrame.size()), noFrame);
}

}  // namespace
