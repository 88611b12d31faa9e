#pragma once
// How a draw's colours combine with what is already drawn.

#include <optional>
#include <string_view>

namespace Tarn {

enum class BlendMode {
    Alpha,          // the colour over what is there, by its alpha (the default)
    Add,            // what is there plus the colour times its alpha
    Subtract,       // what is there minus the colour times its alpha
    Multiply,       // what is there times the colour (alpha included): white keeps it, black blackens
    Replace,        // the colour and alpha as they are, nothing of what was there
    Premultiplied,  // the colour, already multiplied by its alpha, over what is there
};

// The mode a script names ("alpha", "add", "subtract", "multiply",
// "replace", "premultiplied"); nothing for any other word.
std::optional<BlendMode> ParseBlendMode(std::string_view name);

// Whether the driver can draw in the mode: every one but Subtract needs
// only OpenGL 1.1; Subtract needs the blend equation (OpenGL 1.4).
bool CanBlend(BlendMode mode);

// Whether an opaque colour drawn in the mode lands exactly as it is, as if
// nothing were blended (so opaque draws may skip blending).
bool OpaqueStaysExact(BlendMode mode);

// Sets the blend state of the next draws. intoImage: what is drawn lands in
// an image, whose alpha channel is kept as the modes mean it (a draw in
// Alpha mode over a transparent texel leaves the draw's own alpha), where
// the driver can (OpenGL 1.4); the window's alpha channel is never shown.
void UseBlendMode(BlendMode mode, bool intoImage);

}  // namespace Tarn
