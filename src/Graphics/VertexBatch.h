#pragma once
// The OpenGL side shared by both renderers: blending, the client arrays over
// a vertex list, and drawing that list in one call.

#include "RenderStats.h"
#include "Vertex.h"

#include <cstddef>
#include <vector>

namespace Tarn {

// Alpha blending (source alpha over what is drawn), or none.
enum class Blending { Off, On };
// Whether vertices carry texture coordinates.
enum class Texturing { Off, On };
// What each run of vertices draws: two per line, four per quad, or three per triangle.
enum class Primitive { Lines, Quads, Triangles };

namespace VertexBatch {

void SetBlending(Blending blending);
// Client arrays for positions and colours, and texture coordinates when textured.
void EnableArrays(Texturing texturing);
void DisableArrays(Texturing texturing);
// Room for count more vertices in the list, its storage grown at least
// twofold when it must grow: a frame of many appends costs linear time, where
// an exact reserve per append would copy the whole list every time.
void MakeRoom(std::vector<Vertex>& vertices, std::size_t count);
// One glDrawArrays over the list, counted in stats; the list is emptied but
// keeps its storage. Nothing happens for an empty list.
void Draw(Primitive primitive, std::vector<Vertex>& vertices, Texturing texturing, RenderStats& stats);

}  // namespace VertexBatch

}  // namespace Tarn
