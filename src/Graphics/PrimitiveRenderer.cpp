#include "Graphics/PrimitiveRenderer.h"

namespace Tarn {

void PrimitiveRenderer::Begin(bool blend)
{
    if (active) return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    outline = false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    lineWidth = 1.0f;
    glLineWidth(1.0f);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    active = true;
}

void PrimitiveRenderer::Flush()
{
    if (!active || vertices.empty()) return;
    const auto* base = reinterpret_cast<const char*>(vertices.data());
    glVertexPointer(2, GL_INT, sizeof(Vertex), base);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + 16);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    stats.vertices += static_cast<long long>(vertices.size());
    vertices.clear();
}

void PrimitiveRenderer::End()
{
    if (!active) return;
    Flush();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    active = false;
}

void PrimitiveRenderer::Prepare(GLenum wanted, float width)
{
    if (primitive != wanted || width != lineWidth) Flush();
    if (width != lineWidth) {
        lineWidth = width;
        glLineWidth(width);
    }
    primitive = wanted;
}

void PrimitiveRenderer::Append(int x, int y, Color color)
{
    vertices.push_back({x, y, 0.0f, 0.0f, color});
}

void PrimitiveRenderer::DrawLine(int x1, int y1, int x2, int y2, Color color, float width)
{
    if (!active) return;
    Prepare(GL_LINES, width);
    Append(x1, y1, color);
    Append(x2, y2, color);
}

void PrimitiveRenderer::DrawRectangle(const Rect& rect, Color color, bool filled, float width)
{
    if (!active) return;
    const bool modeChanges = outline == filled;
    if (modeChanges) Flush();
    Prepare(GL_QUADS, width);
    if (modeChanges) {
        glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE);
        outline = !filled;
    }
    Append(rect.x, rect.y, color);
    Append(rect.x + rect.width, rect.y, color);
    Append(rect.x + rect.width, rect.y + rect.height, color);
    Append(rect.x, rect.y + rect.height, color);
}

}  // namespace Tarn
