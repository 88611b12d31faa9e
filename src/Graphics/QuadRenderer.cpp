/*
 * Draws textured quads in batches. Each draw computes four vertices through QuadMath and appends
 * them to one list. The list goes to VertexBatch::Draw when the bound texture, its filter or the
 * blend state must change, or at End. Begin must come first: draws outside an open batch are
 * dropped. boundTexture, boundSmooth and blendingOn mirror the driver so repeated draws with the
 * same state cost no flush. FlushTexture and ForgetTexture keep that mirror true when textures
 * change or go away.
 */
#include "QuadRenderer.h"

#include "Font.h"
#include "Image.h"
#include "Saturate.h"
#include "TextCursor.h"

#include <GL/gl.h>

#include <algorithm>

namespace Tarn {

namespace {

TextureSize SizeOf(const Texture& texture)
{
    // An own texture's picture starts at the storage's top-left, so both offsets stay 0.
    return {texture.GetWidth(), texture.GetHeight(), texture.GetTextureWidth(), texture.GetTextureHeight()};
}

TextureSize SizeOf(const ImageAtlas::Slot& slot)
{
    // A shared copy is measured against its page's storage, with its place on the page as the
    // offset.
    return {slot.width, slot.height, slot.page->GetTextureWidth(), slot.page->GetTextureHeight(), slot.x, slot.y};
}

}  // namespace

void QuadRenderer::Begin(Blending blending)
{
    // A second Begin while a batch is open is ignored, its blending argument included.
    if (active) return;
    glEnable(GL_TEXTURE_2D);
    // Binding 0 and zeroing the mirror make the first UseTexture bind for certain.
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
    glDisable(GL_CULL_FACE);
    VertexBatch::SetBlending(blending);
    // blendingWanted caps what UseBlending may switch on for the rest of this batch.
    blendingWanted = blendingOn = blending == Blending::On;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    VertexBatch::EnableArrays(Texturing::On);
    active = true;
}

void QuadRenderer::Flush()
{
    if (active) VertexBatch::Draw(Primitive::Quads, vertices, Texturing::On, stats);
}

void QuadRenderer::End()
{
    if (!active) return;
    // Queued quads are drawn before the vertex arrays are disabled.
    Flush();
    VertexBatch::DisableArrays(Texturing::On);
    active = false;
}

void QuadRenderer::SetRotation(const Matrix4& matrix) { rotation = matrix; }

void QuadRenderer::SetScale(const Matrix4& matrix) { scale = matrix; }

void QuadRenderer::SetOrigin(Vec2 point)
{
    origin = point;
    hasOrigin = true;
}

void QuadRenderer::ResetPlacement()
{
    rotation = IdentityMatrix();
    scale = IdentityMatrix();
    // Only hasOrigin is cleared; origin keeps its value, and DrawImage reads it only while the
    // flag is set.
    hasOrigin = false;
}

void QuadRenderer::SetTransform(const Affine2D& matrix)
{
    transform = matrix;
    // The flag lets TransformPoint skip the matrix and DrawImage take its integer path for the
    // identity.
    transformed = !matrix.IsIdentity();
}

void QuadRenderer::TransformPoint(int& x, int& y) const
{
    if (!transformed) return;
    const Vec2 p = transform.Apply(x, y);
    x = PixelCoordinate(p.x);
    y = PixelCoordinate(p.y);
}

void QuadRenderer::TransformCorners(int corners[8]) const
{
    for (int i = 0; i < 4; ++i) TransformPoint(corners[2 * i], corners[2 * i + 1]);
}

void QuadRenderer::UseTexture(const Texture& texture, bool smooth)
{
    // Same name and same filter: nothing to do, so a run of draws from one texture stays in one
    // batch.
    if (boundTexture == texture.GetName() && boundSmooth == smooth) return;
    // Queued quads belong to the old texture or filter, so they are drawn before the switch.
    Flush();
    ++stats.textureSwitches;
    texture.Bind();
    texture.UseFilter(smooth);
    boundTexture = texture.GetName();
    boundSmooth = smooth;
}

void QuadRenderer::UseBlending(bool needed)
{
    // A batch opened without blending never gets it.
    needed = needed && blendingWanted;
    // Turning blending off while quads are queued would cost a flush, so it stays on, giving the
    // same pixels when opaque draws are exact. Turning it on always flushes, so quads queued
    // without blending are drawn as they were meant.
    if (needed == blendingOn || (!needed && !vertices.empty())) return;
    Flush();
    if (needed)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    blendingOn = needed;
}

void QuadRenderer::FlushTexture(const Texture& texture)
{
    if (boundTexture == texture.GetName()) Flush();
}

void QuadRenderer::ForgetTexture(const Texture& texture)
{
    if (boundTexture != texture.GetName()) return;
    Flush();
    // Zero matches no texture name, so the next UseTexture binds even if a new texture reuses this
    // name.
    boundTexture = 0;
}

void QuadRenderer::AddImageQuad(const Image& image, const int corners[8], const Rect& source, Color color)
{
    const TextureSize own = SizeOf(image);
    const ImageAtlas::Slot* copy = image.GetSharedCopy();
    const Sampling sampling = ChooseSampling(own, corners, source, {image.IsSmooth(), copy != nullptr, shortcuts});
    Vertex quad[4];
    if (sampling.fromSharedCopy) {
        MakeFreeQuad(SizeOf(*copy), corners, source, color, quad);
        // The page is bound with nearest filtering, since ChooseSampling picks the copy only when
        // that is exact.
        UseTexture(*copy->page, false);
    } else {
        MakeFreeQuad(own, corners, source, color, quad);
        UseTexture(image, sampling.smooth);
    }
    // Blending is skipped only when all four hold: shortcuts on, opaque draws exact, alpha 255 and
    // an opaque image.
    UseBlending(!(shortcuts && opaqueExact && color.a == 255 && image.IsOpaque()));
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawText(std::wstring_view text, const Font& font, int x, int y, Color color)
{
    if (!active) return;
    const float sx = scale[0];
    const float sy = scale[5];
    // Unscaled glyphs show one texel per pixel. Every page of a font has the size of its first.
    const bool unscaled = sx == 1 && sy == 1 && transform.IsTranslation();
    const bool smooth = font.IsSmooth() && !(shortcuts && unscaled && CentresAreExact(SizeOf(font)));
    UseTexture(font, smooth);
    UseBlending(true);
    // Room for four vertices per character is made once, up front.
    VertexBatch::MakeRoom(vertices, text.size() * 4);
    TextCursor cursor(text, font.GetLayout());
    for (const wchar_t c : text) {
        const Glyph* g = font.PlaceGlyph(static_cast<char32_t>(c));
        if (g == nullptr) {
            // The font's pages are full: what is queued from them is drawn
            // before they are written over.
            Flush();
            // After the flush the baked glyphs are dropped and placement is tried again on emptied
            // pages.
            font.DropBakedGlyphs();
            g = font.PlaceGlyph(static_cast<char32_t>(c));
        }
        // Page 0 is the font's own texture; a glyph on another page switches texture, which
        // flushes the glyphs queued so far.
        UseTexture(g->page == 0 ? font : font.GetPage(g->page), smooth);
        // Positions and sizes past the int range stop at its ends.
        const int left = ClampToInt(x + cursor.GetGlyphX() + g->offsetX);
        const int top = ClampToInt(y + cursor.GetGlyphY() + g->offsetY);
        // Example: a glyph 10 wide at sx = 1.5 spans 15 pixels from its left, truncated, while the
        // pen still advances by the cursor's unscaled steps.
        const int right = SaturatingSum(left, SaturatingInt(static_cast<float>(g->width) * sx));
        const int bottom = SaturatingSum(top, SaturatingInt(static_cast<float>(g->height) * sy));
        int corners[8] = {left, top, right, top, right, bottom, left, bottom};
        TransformCorners(corners);
        vertices.push_back({corners[0], corners[1], g->s0, g->t0, color});
        vertices.push_back({corners[2], corners[3], g->s1, g->t0, color});
        vertices.push_back({corners[4], corners[5], g->s1, g->t1, color});
        vertices.push_back({corners[6], corners[7], g->s0, g->t1, color});
        // The cursor advances once per character, drawn or not, so it stays in step with text.
        cursor.Next();
    }
}

void QuadRenderer::DrawImage(const Image& image, int x, int y, const Rect& source, Color color)
{
    if (!active) return;
    int corners[8];
    // Without a transform or an origin, the corners come straight from the integer ImageCorners
    // path.
    if (!transformed && !hasOrigin) {
        ImageCorners(SizeOf(image), x, y, source, scale, rotation, corners);
    } else {
        // Corners cut to whole pixels only once they are where they are drawn.
        Vec2 exact[4];
        ExactImageCorners(SizeOf(image), x, y, source, scale, rotation, hasOrigin ? &origin : nullptr, exact);
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = transform.Apply(exact[i].x, exact[i].y);
            // Rounded only after the transform, so a fractional pivot or rotation is cut once, not
            // twice.
            corners[2 * i] = PixelCoordinate(p.x);
            corners[2 * i + 1] = PixelCoordinate(p.y);
        }
    }
    AddImageQuad(image, corners, source, color);
}

void QuadRenderer::DrawQuad(const Image& image, const int corners[8], const Rect& source, Color color)
{
    if (!active) return;
    int moved[8];
    // The caller's corners are const, so a copy goes through the transform.
    std::copy(corners, corners + 8, moved);
    TransformCorners(moved);
    AddImageQuad(image, moved, source, color);
}

void QuadRenderer::DrawParallax(const Texture& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                                Color color)
{
    if (!active) return;
    UseTexture(texture, texture.IsSmooth());
    UseBlending(true);
    // Wraps the picture so the coordinates past 0...1 from MakeParallaxQuad repeat it.
    texture.SetRepeat();
    Vertex quad[4];
    MakeParallaxQuad(SizeOf(texture), x, y, width, height, offsetX, offsetY, color, quad);
    // Only positions move; the texture coordinates stay, so the pattern travels with the quad.
    for (Vertex& corner : quad) TransformPoint(corner.x, corner.y);
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawTransition(const Texture& texture, int width, int height, float threshold)
{
    if (!active) return;
    // Quads queued earlier are drawn first so they escape the alpha test.
    Flush();
    UseTexture(texture, texture.IsSmooth());
    Vertex quad[4];
    MakeTransitionQuad(SizeOf(texture), width, height, quad);
    vertices.insert(vertices.end(), quad, quad + 4);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GEQUAL, threshold);
    // The quad is drawn alone, in this call, with blending off and the alpha test on.
    Flush();
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // glEnable was called directly, so the mirror is set to match the driver.
    blendingOn = true;
}

}  // namespace Tarn
