#pragma once
// Batches textured quads: four vertices per draw call appended to one list,
// handed to OpenGL in a single glDrawArrays when the texture changes or the
// batch ends. Holds the rotation and scale of the next image draw.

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
    void DrawText(std::wstring_view text, const Font& font, int x, int y, Color color);

    // Before a texture's texels change: whatever is queued for it is drawn now.
    void FlushTexture(const Texture& texture);
    // Before a texture is deleted: whatever is queued for it is drawn now, and
    // its name is forgotten so that a new texture given the same name is bound.
    void ForgetTexture(const Texture& texture);

    // Whether quads at one texel per pixel sample the nearest texel whatever
    // their texture's filter (on by default).
    void UseShortcuts(bool on) { shortcuts = on; }

    // The rotation and scale of the next image draws.
    void SetRotation(const Matrix4& matrix);
    void SetScale(const Matrix4& matrix);
    void ResetTransform();

    const RenderStats& GetStats() const { return stats; }

private:
    // Binds the texture for the next quads, with the filter they sample with.
    void UseTexture(const Texture& texture, bool smooth);
    // Appends the image's quad at these corners, from its shared copy or its own texture.
    void AddImageQuad(const Image& image, const int corners[8], const Rect& source, Color color);

    Matrix4 rotation = IdentityMatrix();
    Matrix4 scale = IdentityMatrix();

    bool active = false;
    bool shortcuts = true;
    unsigned boundTexture = 0;  // an OpenGL texture name
    bool boundSmooth = false;
    std::vector<Vertex> vertices;
    RenderStats stats;
};

}  // namespace Tarn
