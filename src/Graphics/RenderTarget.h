#pragma once
// Where drawing lands: the window, or an image's texture through a
// framebuffer object (OpenGL 3.0, or the ARB or EXT extension). Either way
// one unit is one pixel with y growing downwards: an image's rows are
// stored top first, so its top row is the framebuffer's first. Also the
// screen scissor, in pixels of the current target.

#include "Color.h"

namespace Tarn {

class Texture;

class RenderTarget {
public:
    RenderTarget() = default;
    // Frees the framebuffer, if any; the context it was made in must be current.
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Whether the driver can draw into images at all.
    static bool Available();

    // Draws into the texture's picture from now on. False, drawing into the
    // window as before UseWindow, when the driver has no framebuffer objects
    // or refuses this texture.
    bool UseTexture(const Texture& texture);
    // Draws into the window, width x height pixels, from now on; the
    // framebuffer object is freed.
    void UseWindow(int width, int height);

    // Drawing only inside the rectangle (pixels of the current target, y
    // down), or everywhere when area is null. Applies to the current target;
    // call it again after changing targets or the window's size.
    void SetScissor(const Rect* area, int windowHeight);

private:
    // One unit per pixel of a width x height target, y down.
    static void UseArea(int width, int height, bool rowsTopFirst);

    unsigned framebuffer = 0;
    bool intoTexture = false;
};

}  // namespace Tarn
