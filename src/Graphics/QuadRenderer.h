#pragma once
// Batches textured quads: four vertices per draw call appended to one list,
// handed to OpenGL in a single glDrawArrays when the texture changes or the
// batch ends. Holds the rotation, scale and origin of the next image draw,
// and the transform every quad's corners go through on their way in.

#include "Color.h"
#include "QuadMath.h"
#include "RenderStats.h"
#include "Vertex.h"
#include "VertexBatch.h"

#include <string_view>
#include <vector>

namespace Tarn {

class Font;
class Image;
class Texture;

class QuadRenderer {
public:
    QuadRenderer() = default;
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;

    void Begin(Blending blending);
    void Flush();
    void End();

    // Draw operations do nothing while no batch is open. Images draw from
    // their shared copy when the quad samples it exactly as the image's own
    // texture would (see ChooseSampling), so images sharing a page
    // share a draw. At one texel per pixel, smooth images and text are
    // sampled nearest-texel, which shows the same colours for less work.
    void DrawImage(const Image& image, int x, int y, const Rect& source, Color color);
    void DrawQuad(const Image& image, const int corners[8], const Rect& source, Color color);
    void DrawParallax(const Texture& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                      Color color);
    // Draws at once, alpha-tested: texels with alpha below threshold are not written.
    void DrawTransition(const Texture& texture, int width, int height, float threshold);
    // One quad per character (line feeds, tabs and codes without a glyph get
    // empty ones); the first line's baseline lies the font's baseline below y.
    // Characters baked into a font's other pages switch to their texture.
    // The scale enlarges each glyph about its own top-left corner, leaving
    // pen positions and line spacing at the font's size; rotation is not used.
    // The transform moves the glyphs' corners, pen positions included.
    void DrawText(std::wstring_view text, const Font& font, int x, int y, Color color);

    // Before a texture's texels change: whatever is queued for it is drawn now.
    void FlushTexture(const Texture& texture);
    // Before a texture is deleted: whatever is queued for it is drawn now, and
    // its name is forgotten so that a new texture given the same name is bound.
    void ForgetTexture(const Texture& texture);

    // Whether quads at one texel per pixel sample the nearest texel whatever
    // their texture's filter, and opaque images drawn in an opaque colour
    // skip blending (on by default).
    void UseShortcuts(bool on) { shortcuts = on; }
    // Whether the blend state of the batch gives an opaque colour over
    // anything exactly that colour (alpha blending does), so that opaque
    // draws may skip it; on by default.
    void SetOpaqueDrawsExact(bool exact) { opaqueExact = exact; }

    // The rotation, scale and origin of the next image draws. Without an
    // origin the picture's top-left corner goes to the draw position and it
    // turns about its centre; with one, the origin (in pixels of the drawn
    // part) goes there and the picture turns and stretches about it.
    void SetRotation(const Matrix4& matrix);
    void SetScale(const Matrix4& matrix);
    void SetOrigin(Vec2 point);
    void ResetPlacement();

    // Where the corners of every quad drawn from now on go, in pixels of the
    // target; the identity gives each call's own whole-pixel corners
    // unchanged. Transformed corners are rounded to the nearest pixel.
    void SetTransform(const Affine2D& matrix);

    const RenderStats& GetStats() const { return stats; }

private:
    // Binds the texture for the next quads, with the filter they sample with.
    void UseTexture(const Texture& texture, bool smooth);
    // Appends the image's quad at these corners, from its shared copy or its own texture.
    void AddImageQuad(const Image& image, const int corners[8], const Rect& source, Color color);
    // Blending for the next quads: needed, or not for an opaque one. It is
    // turned off only at the start of a batch, so skipping it never costs a draw.
    void UseBlending(bool needed);
    // Moves whole-pixel positions through the transform.
    void TransformPoint(int& x, int& y) const;
    void TransformCorners(int corners[8]) const;

    Matrix4 rotation = IdentityMatrix();
    Matrix4 scale = IdentityMatrix();
    Vec2 origin;
    bool hasOrigin = false;
    Affine2D transform;
    bool transformed = false;  // the transform is not the identity

    bool active = false;
    bool shortcuts = true;
    bool opaqueExact = true;
    bool blendingWanted = true;  // as the batch was opened
    bool blendingOn = true;      // as the driver has it
    unsigned boundTexture = 0;   // an OpenGL texture name
    bool boundSmooth = false;
    std::vector<Vertex> vertices;
    RenderStats stats;
};

}  // namespace Tarn
