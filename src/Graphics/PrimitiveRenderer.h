#pragma once
// Batches untextured lines, rectangles (filled or outlined) and filled
// triangles: one glDrawArrays per run of shapes of the same kind.

#include "Color.h"
#include "RenderStats.h"
#include "Vertex.h"
#include "VertexBatch.h"

#include <vector>

namespace Tarn {

class PrimitiveRenderer {
public:
    PrimitiveRenderer() = default;
    PrimitiveRenderer(const PrimitiveRenderer&) = delete;
    PrimitiveRenderer& operator=(const PrimitiveRenderer&) = delete;

    void Begin(Blending blending);
    void Flush();
    void End();

    // Draw operations do nothing while no batch is open. Corners past the
    // int range stop at its ends.
    void DrawLine(int x1, int y1, int x2, int y2, Color color, float width);
    void DrawRectangle(const Rect& rect, Color color, bool filled, float width);
    // Any four-cornered shape (a turned or slanted rectangle), corners as x, y
    // pairs in order round it; filled or outlined as DrawRectangle.
    void DrawQuadrilateral(const int corners[8], Color color, bool filled, float width);
    // A filled triangle; runs of triangles (the pieces of circles and
    // polygons) share one draw.
    void DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, Color color);

    const RenderStats& GetStats() const { return stats; }

private:
    // Shapes of another primitive, or a new line width, draw what is pending first.
    void Prepare(Primitive wanted, float width);
    void Append(int x, int y, Color color);
    // Polygons drawn from now on are filled, or outlined; a change draws what is pending first.
    void UsePolygonMode(bool filled);

    bool active = false;
    bool outline = false;
    float lineWidth = 1.0f;
    Primitive primitive = Primitive::Lines;
    std::vector<Vertex> vertices;
    RenderStats stats;
};

}  // namespace Tarn
