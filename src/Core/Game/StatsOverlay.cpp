/*
 * Draws the stats panel in two passes. The primitive renderer fills the translucent background,
 * draws one bar per recorded frame time and a line at the 60 fps budget. Then the quad renderer
 * writes four lines of figures, formatted into a fixed buffer and widened into the reused text.
 * The panel's height follows the built-in font's line height, and the chosen corner decides where
 * it sits.
 */
#include "StatsOverlay.h"

#include "WideText.h"

#include <algorithm>
#include <cstdio>

namespace Tarn {

namespace {

constexpr int fontSize = 13;
// Two pixels per frame in the history, plus a 10-pixel margin on each side.
constexpr int panelWidth = 2 * FrameStats::historySize + 20;
constexpr int graphHeight = 50;
constexpr int textLines = 4;
// The graph's full height: frames slower than this reach the top.
constexpr float graphSeconds = 1.0f / 20.0f;
// Dark enough for the text, light enough to see the game under it.
constexpr Color panelColor{0, 0, 0, 140};
constexpr int edge = 10;  // from the window's edges
constexpr Color barColor{120, 220, 120, 255};
constexpr Color slowBarColor{240, 120, 90, 255};
constexpr Color targetLineColor{255, 255, 255, 90};
constexpr Color textColor{255, 255, 255, 255};
constexpr float sixtyFps = 1.0f / 60.0f;

float Milliseconds(float seconds) { return seconds * 1000.0f; }

}  // namespace

StatsOverlay::StatsOverlay() : font(Font::GetBuiltIn(fontSize)) {}

void StatsOverlay::Draw(int windowWidth, int windowHeight, Corner corner, const FrameStats& stats)
{
    const int lineHeight = static_cast<int>(font.GetLineHeight());
    const int panelHeight = 20 + textLines * lineHeight + graphHeight;
    const bool right = corner == Corner::topRight || corner == Corner::bottomRight;
    const bool bottom = corner == Corner::bottomRight || corner == Corner::bottomLeft;
    // In a window narrower than the panel, a right-hand panel is pinned to the left edge rather
    // than pushed off screen.
    const int left = right ? std::max(windowWidth - panelWidth - edge, 0) : edge;
    const int top = bottom ? std::max(windowHeight - panelHeight - edge, 0) : edge;
    const int graphBottom = top + 10 + textLines * lineHeight + graphHeight;

    primitives.Begin(Blending::On);
    primitives.DrawRectangle({left, top, panelWidth, graphBottom - top + 10}, panelColor, true, 1.0f);
    // One bar per frame, the last one at the right.
    for (int back = 0; back < stats.FrameCount(); ++back) {
        const float seconds = stats.FrameTime(back);
        // With a 50-pixel graph and 50 ms as its full height, a 25 ms frame draws about 25 pixels;
        // every frame shows at least 1, and frames of 50 ms or more fill it.
        const int height = std::clamp(static_cast<int>(seconds / graphSeconds * graphHeight), 1, graphHeight);
        const int x = left + 10 + 2 * (FrameStats::historySize - 1 - back);
        primitives.DrawRectangle({x, graphBottom - height, 2, height}, seconds > sixtyFps ? slowBarColor : barColor,
                                 true, 1.0f);
    }
    // 1/60 s over 1/20 s, times 50 pixels: the line sits 16 pixels above the graph's bottom.
    const int targetY = graphBottom - static_cast<int>(sixtyFps / graphSeconds * graphHeight);
    primitives.DrawLine(left + 10, targetY, left + panelWidth - 10, targetY, targetLineColor, 1.0f);
    primitives.End();

    char lines[512];
    std::snprintf(lines, sizeof lines,
                  "%.0f fps   frame %.2f ms\n"
                  "update %.2f  draw %.2f  present %.2f ms\n"
                  "%d draw calls   %d image switches\n"
                  "Lua %.0f KB   collector %.3f ms",
                  stats.Fps(), Milliseconds(stats.FrameTime(0)), Milliseconds(stats.updateTime),
                  Milliseconds(stats.drawTime), Milliseconds(stats.presentTime), stats.drawCalls, stats.imageSwitches,
                  stats.luaMemory, Milliseconds(stats.collectorTime));
    WidenText(lines, text);
    quads.Begin(Blending::On);
    quads.DrawText(text, font, left + 10, top + 6, textColor);
    quads.End();
}

}  // namespace Tarn
