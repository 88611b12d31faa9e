#pragma once
// Developer mode's stats overlay (F12): frames per second, a graph of the
// last frame times, where the last frame's time went, what it drew and the
// script's memory, in a panel at the window's top right corner. It draws
// with renderers of its own, over whatever the game drew.

#include "Font.h"
#include "FrameStats.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"

#include <string>

namespace Tarn {

class StatsOverlay {
public:
    StatsOverlay();

    void Draw(int windowWidth, const FrameStats& stats);

private:
    const Font& font;
    PrimitiveRenderer primitives;
    QuadRenderer quads;
    std::wstring text;  // reused from frame to frame
};

}  // namespace Tarn
