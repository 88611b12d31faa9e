#include "QuadRenderer.h"

#include "Font.h"
#include "Image.h"
#include "Saturate.h"
#include "TextCursor.h"

#include <GL/gl.h>

namespace Tarn {

namespace {

TextureSize SizeOf(const Texture& texture)
{
    return {texture.GetWidth(), texture.GetHeight(), texture.GetTextureWidth(), texture.GetTextureHeight()};
}

TextureSize SizeOf(const ImageAtlas::Slot& slot)
{
    return {slot.width, slot.height, slot.page->GetTextureWidth(), slot.page->GetTextureHeight(), slot.x, slot.y};
}

}  // namespace

void QuadRenderer::Begin(Blending blending)
{
    if (active) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
    glDisable(GL_CULL_FACE);
    VertexBatch::SetBlending(blending);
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
    Flush();
    VertexBatch::DisableArrays(Texturing::On);
    active = false;
}

void QuadRenderer::SetRotation(const Matrix4& matrix) { rotation = matrix; }

void QuadRenderer::SetScale(const Matrix4& matrix) { scale = matrix; }

void QuadRenderer::ResetTransform()
{
    rotation = IdentityMatrix();
    scale = IdentityMatrix();
}

void QuadRenderer::UseTexture(const Texture& texture, bool smooth)
{
    if (boundTexture == texture.GetName() && boundSmooth == smooth) return;
    Flush();
    ++stats.textureSwitches;
    texture.Bind();
    texture.UseFilter(smooth);
    boundTexture = texture.GetName();
    boundSmooth = smooth;
}

void QuadRenderer::FlushTexture(const Texture& texture)
{
    if (boundTexture == texture.GetName()) Flush();
}

void QuadRenderer::ForgetTexture(const Texture& texture)
{
    if (boundTexture != texture.GetName()) return;
    Flush();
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
        UseTexture(*copy->page, false);
    } else {
        MakeFreeQuad(own, corners, source, color, quad);
        UseTexture(image, sampling.smooth);
    }
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawText(std::wstring_view text, const Font& font, int x, int y, Color color)
{
    if (!active) return;
    const float sx = scale[0];
    const float sy = scale[5];
    // Unscaled glyphs show one texel per pixel. Every page of a font has the size of its first.
    const bool smooth = font.IsSmooth() && !(shortcuts && sx == 1 && sy == 1 && CentresAreExact(SizeOf(font)));
    UseTexture(font, smooth);
    VertexBatch::MakeRoom(vertices, text.size() * 4);
    TextCursor cursor(text, font.GetLayout());
    for (const wchar_t c : text) {
        const Glyph* g = font.PlaceGlyph(static_cast<char32_t>(c));
        if (g == nullptr) {
            // The font's pages are full: what is queued from them is drawn
            // before they are written over.
            Flush();
            font.DropBakedGlyphs();
            g = font.PlaceGlyph(static_cast<char32_t>(c));
        }
        UseTexture(g->page == 0 ? font : font.GetPage(g->page), smooth);
        // Positions and sizes past the int range stop at its ends.
        const int left = ClampToInt(x + cursor.GetGlyphX() + g->offsetX);
        const int top = ClampToInt(y + cursor.GetGlyphY() + g->offsetY);
        const int right = SaturatingSum(left, SaturatingInt(static_cast<float>(g->width) * sx));
        const int bottom = SaturatingSum(top, SaturatingInt(static_cast<float>(g->height) * sy));
        vertices.push_back({left, top, g->s0, g->t0, color});
        vertices.push_back({right, top, g->s1, g->t0, color});
        vertices.push_back({right, bottom, g->s1, g->t1, color});
        vertices.push_back({left, bottom, g->s0, g->t1, color});
        cursor.Next();
    }
}

void QuadRenderer::DrawImage(const Image& image, int x, int y, const Rect& source, Color color)
{
    if (!active) return;
    int corners[8];
    ImageCorners(SizeOf(image), x, y, source, scale, rotation, corners);
    AddImageQuad(image, corners, source, color);
}

void QuadRenderer::DrawQuad(const Image& image, const int corners[8], const Rect& source, Color color)
{
    if (active) AddImageQuad(image, corners, source, color);
}

void QuadRenderer::DrawParallax(const Texture& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                                Color color)
{
    if (!active) return;
    UseTexture(texture, texture.IsSmooth());
    texture.SetRepeat();
    Vertex quad[4];
    MakeParallaxQuad(SizeOf(texture), x, y, width, height, offsetX, offsetY, color, quad);
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawTransition(const Texture& texture, int width, int height, float threshold)
{
    if (!active) return;
    Flush();
    UseTexture(texture, texture.IsSmooth());
    Vertex quad[4];
    MakeTransitionQuad(SizeOf(texture), width, height, quad);
    vertices.insert(vertices.end(), quad, quad + 4);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GEQUAL, threshold);
    Flush();
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
}

}  // namespace Tarn
