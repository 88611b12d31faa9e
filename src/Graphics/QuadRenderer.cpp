#include "Graphics/QuadRenderer.h"

#include "Graphics/Texture.h"

namespace Tarn {

namespace {

TextureSize SizeOf(const Texture& texture)
{
    return {texture.GetWidth(), texture.GetHeight(), texture.GetTextureWidth(), texture.GetTextureHeight()};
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
    if (active) VertexBatch::Draw(GL_QUADS, vertices, Texturing::On, stats);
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

void QuadRenderer::UseTexture(const Texture& texture)
{
    if (boundTexture == texture.GetName()) return;
    Flush();
    texture.Bind();
    boundTexture = texture.GetName();
}

void QuadRenderer::ForgetTexture(const Texture& texture)
{
    if (boundTexture != texture.GetName()) return;
    Flush();
    boundTexture = 0;
}

void QuadRenderer::AddQuad(const Texture& texture, const Vertex quad[4])
{
    if (!active) return;
    UseTexture(texture);
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawImage(const Texture& texture, int x, int y, const Rect& source, Color color)
{
    Vertex quad[4];
    MakeImageQuad(SizeOf(texture), x, y, source, color, scale, rotation, quad);
    AddQuad(texture, quad);
}

void QuadRenderer::DrawQuad(const Texture& texture, const int corners[8], const Rect& source, Color color)
{
    Vertex quad[4];
    MakeFreeQuad(SizeOf(texture), corners, source, color, quad);
    AddQuad(texture, quad);
}

void QuadRenderer::DrawParallax(const Texture& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                                Color color)
{
    if (!active) return;
    UseTexture(texture);
    texture.SetRepeat();
    Vertex quad[4];
    MakeParallaxQuad(SizeOf(texture), x, y, width, height, offsetX, offsetY, color, quad);
    vertices.insert(vertices.end(), quad, quad + 4);
}

void QuadRenderer::DrawTransition(const Texture& texture, int width, int height, float threshold)
{
    if (!active) return;
    Flush();
    UseTexture(texture);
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
