/*
 * Collects untextured vertices between Begin and End and draws them through VertexBatch. Pending
 * vertices are drawn whenever the primitive, line width or fill mode changes, since one draw uses
 * only one of each. Begin sets the GL state to known values, which the cached outline and
 * lineWidth then mirror.
 */
#include "PrimitiveRenderer.h"

#include "Saturate.h"

#include <GL/gl.h>

namespace Tarn {

void PrimitiveRenderer::Begin(Blending blending)
{
    // A second Begin while a batch is open is ignored, keeping the pending vertices and state.
    if (active) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    VertexBatch::SetBlending(blending);
    outline = false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    lineWidth = 1.0f;
    glLineWidth(1.0f);
    VertexBatch::EnableArrays(Texturing::Off);
    active = true;
}

void PrimitiveRenderer::Flush()
{
    // Pending vertices are drawn under the current line width and polygon mode, which is why
    // Prepare and UsePolygonMode call this before changing either.
    if (active) VertexBatch::Draw(primitive, vertices, Texturing::Off, stats);
}

void PrimitiveRenderer::End()
{
    if (!active) return;
    Flush();
    VertexBatch::DisableArrays(Texturing::Off);
    active = false;
}

void PrimitiveRenderer::Prepare(Primitive wanted, float width)
{
    // Earlier shapes must be drawn with the old primitive and width before either changes.
    if (primitive != wanted || width != lineWidth) Flush();
    if (width != lineWidth) {
        lineWidth = width;
        glLineWidth(width);
    }
    primitive = wanted;
}

void PrimitiveRenderer::Append(int x, int y, Color color) { vertices.push_back({x, y, 0.0f, 0.0f, color}); }

void PrimitiveRenderer::UsePolygonMode(bool filled)
{
    // outline == !filled means the mode already matches: outline false with filled true returns at
    // once.
    if (outline != filled) return;
    Flush();
    glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE);
    outline = !filled;
}

void PrimitiveRenderer::DrawLine(int x1, int y1, int x2, int y2, Color color, float width)
{
    if (!active) return;
    Prepare(Primitive::Lines, width);
    Append(x1, y1, color);
    Append(x2, y2, color);
}

void PrimitiveRenderer::DrawRectangle(const Rect& rect, Color color, bool filled, float width)
{
    // Saturating, so a rectangle near the int maximum ends there instead of wrapping negative.
    const int right = SaturatingSum(rect.x, rect.width);
    const int bottom = SaturatingSum(rect.y, rect.height);
    const int corners[8] = {rect.x, rect.y, right, rect.y, right, bottom, rect.x, bottom};
    DrawQuadrilateral(corners, color, filled, width);
}

void PrimitiveRenderer::DrawQuadrilateral(const int corners[8], Color color, bool filled, float width)
{
    if (!active) return;
    UsePolygonMode(filled);
    // Only outlines depend on the line width.
    Prepare(Primitive::Quads, filled ? lineWidth : width);
    for (int i = 0; i < 4; ++i) Append(corners[2 * i], corners[2 * i + 1], color);
}

void PrimitiveRenderer::DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, Color color)
{
    if (!active) return;
    // Triangles are always filled, so an outline mode left by DrawQuadrilateral is switched back
    // first.
    UsePolygonMode(true);
    Prepare(Primitive::Triangles, lineWidth);
    Append(x1, y1, color);
    Append(x2, y2, color);
    Append(x3, y3, color);
}

}  // namespace Tarn
