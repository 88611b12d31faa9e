#pragma once
// The OpenGL side shared by both renderers: blending, the client arrays over
// a vertex list, and drawing that list in one call.

#include "Graphics/RenderStats.h"
#include "Graphics/Vertex.h"

#include <GL/gl.h>

#include <vector>

namespace Tarn::VertexBatch {

// Alpha blending (source alpha over what is drawn), or none.
void SetBlending(bool blend);
// Client arrays for positions and colours, and texture coordinates when textured.
void EnableArrays(bool textured);
void DisableArrays(bool textured);
// One glDrawArrays over the list, counted in stats; the list is emptied but
// keeps its storage. Nothing happens for an empty list.
void Draw(GLenum primitive, std::vector<Vertex>& vertices, bool textured, RenderStats& stats);

}  // namespace Tarn::VertexBatch
