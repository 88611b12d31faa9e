// Where the window opens on an X server without a window manager, where
// nothing but the program places it.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

// "x,y WIDTHxHEIGHT" of the window, from xdotool.
std::string Placement(const PrivateDisplay& display, const std::string& window)
{
    // xdotool's output is read line by line, and only lines whose first word is "Position:" or
    // "Geometry:" keep their second word. If xdotool gives nothing, value_or yields an empty text
    // and the result is a lone space, which matches no case.
    std::istringstream lines(display.XDoTool({"getwindowgeometry", window}).value_or(""));
    std::string line, position, size;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "Position:") position = value;
        if (key == "Geometry:") size = value;
    }
    return position + " " + size;
}

TEST(WindowPlacementTest, TheWindowOpensCentredOnTheScreen)
{
    PrivateDisplay display;  // 1024 x 768
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // Each case expects the window centred on the 1024x768 screen. 800x600 gives ((1024-800)/2,
    // (768-600)/2) = 112,84, and 200x100 gives 412,334. 1200x900 is larger than the screen and is
    // expected at 0,0. An empty init keeps the default title and size.
    const struct {
        const char* init;
        const char* title;
        const char* placement;
    } cases[] = {
        {"", "Tarn", "112,84 800x600"},
        {"Tarn.Graphics:SetWindow('Small', 200, 100, false)", "Small", "412,334 200x100"},
        {"Tarn.Graphics:SetWindow('Large', 1200, 900, false)", "Large", "0,0 1200x900"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.Write("main.lua", std::string("function Init() ") + c.init +
                                     " Tarn.Debug('ready') end\n"
                                     "function Update() Tarn.Graphics:Sleep(0.01) end function Draw() end\n");
        // The game gets the private display's name as DISPLAY, so its window opens on that server
        // and nowhere else.
        LiveProcess game(TARN_BINARY, {"--frames", "30000"}, folder.Path().string(), {{"DISPLAY", display.Name()}});
        ASSERT_TRUE(
            game.WaitForOutput([](const std::string& out) { return out == "ready\n"; }, std::chrono::seconds(20)))
            << game.Err();
        // The title is anchored at both ends, so only that exact title matches.
        const std::string window = display.FindWindow(std::string("^") + c.title + "$");
        ASSERT_FALSE(window.empty()) << c.title;
        // The move reaches the server after the window appeared: wait for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls every 20 ms for up to 10 s. If the placement never matches, the EXPECT after the
        // loop reports the last one seen.
        while (Placement(display, window) != c.placement && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Placement(display, window), c.placement) << c.title;
    }
}

}  // namespace
