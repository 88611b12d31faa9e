#pragma once
// Developer mode's stats overlay (F12): frames per second, a graph of the
// last frame times, where the last frame's time went, what it drew and the
// script's memory, in a translucent panel in a corner of the window (the top
// right one first). It draws with renderers of its own, over whatever the
// game drew.

#include "Font.h"
#include "FrameStats.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"

#include <string>

namespace Tarn {

class StatsOverlay {
public:
    // The corners in the order Shift+F12 moves the panel through.
    enum class Corner { topRight, bottomRight, bottomLeft, topLeft };
    static Corner Next(Corner corner) { return static_cast<Corner>((static_cast<int>(corner) + 1) % 4); }

    StatsOverlay();

    void Draw(int windowWidth, int windowHeight, Corner corner, const FrameStats& stats);

private:
    const Font& font;
    PrimitiveRenderer primitives;
    QuadRenderer quads;
    std::wstring text;  // reused from frame to frame
};

}  // namespace Tarn
