/*
 * Wraps the fixed-function OpenGL calls the renderers share. A caller enables the arrays with a
 * Texturing value, fills a list through MakeRoom, calls Draw, and then disables the arrays with
 * the same Texturing value. Both halves of that pair touch the texture-coordinate array only when
 * the value is On.
 */
#include "VertexBatch.h"

#include <GL/gl.h>

#include <algorithm>

namespace Tarn::VertexBatch {

void SetBlending(Blending blending)
{
    if (blending == Blending::On) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void EnableArrays(Texturing texturing)
{
    if (texturing == Texturing::On) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
}

void DisableArrays(Texturing texturing)
{
    if (texturing == Texturing::On) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {

GLenum GLPrimitive(Primitive primitive)
{
    switch (primitive) {
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::Quads:
        return GL_QUADS;
    case Primitive::Triangles:
        return GL_TRIANGLES;
    }
    // Reached only by a value outside the three enumerators.
    return GL_POINTS;
}

}  // namespace

void MakeRoom(std::vector<Vertex>& vertices, std::size_t count)
{
    const std::size_t needed = vertices.size() + count;
    // Example: size 100, capacity 128 and count 40 give needed 140, so the reserve is max(140,
    // 256) = 256.
    if (needed > vertices.capacity()) vertices.reserve(std::max(needed, 2 * vertices.capacity()));
}

void Draw(Primitive primitive, std::vector<Vertex>& vertices, Texturing texturing, RenderStats& stats)
{
    if (vertices.empty()) return;
    // The pointers are set again on every draw because the list may have moved to new storage
    // since the last one. The offsets 8 and 16 are the ones the Vertex static_asserts fix.
    const auto* base = reinterpret_cast<const char*>(vertices.data());
    glVertexPointer(2, GL_INT, sizeof(Vertex), base);
    if (texturing == Texturing::On) glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + 8);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + 16);
    glDrawArrays(GLPrimitive(primitive), 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    stats.vertices += static_cast<long long>(vertices.size());
    // clear keeps the capacity, so the next frame's appends reuse the same storage.
    vertices.clear();
}

}  // namespace Tarn::VertexBatch
