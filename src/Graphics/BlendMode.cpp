/*
 * Maps script blend-mode names to BlendMode values and sets OpenGL blending for a mode.
 * UseBlendMode chooses the equation when the driver offers glBlendEquation, reverse subtraction
 * for Subtract only. It then applies the factors from FactorsOf.
 */
#include "BlendMode.h"

#include "GLExtensions.h"

#include <array>
#include <utility>

namespace Tarn {

std::optional<BlendMode> ParseBlendMode(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, BlendMode>, 6> names{{
        {"alpha", BlendMode::Alpha},
        {"add", BlendMode::Add},
        {"subtract", BlendMode::Subtract},
        {"multiply", BlendMode::Multiply},
        {"replace", BlendMode::Replace},
        {"premultiplied", BlendMode::Premultiplied},
    }};
    for (const auto& [word, mode] : names)
        if (word == name) return mode;
    return std::nullopt;
}

// Subtract needs the blend equation; without it, UseBlendMode would leave the equation alone and
// the shared factors would add instead.
bool CanBlend(BlendMode mode) { return mode != BlendMode::Subtract || GLExtensions::Get().blendEquation != nullptr; }

bool OpaqueStaysExact(BlendMode mode)
{
    // With an opaque source, each of these modes writes the source colour unchanged. For Alpha,
    // src times 1 plus dst times 0 gives src.
    return mode == BlendMode::Alpha || mode == BlendMode::Premultiplied || mode == BlendMode::Replace;
}

namespace {

// Source and destination factors for the colour, then for alpha.
struct Factors {
    GLenum sourceColor, destinationColor, sourceAlpha, destinationAlpha;
};

Factors FactorsOf(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Alpha:
        return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    case BlendMode::Add:
    case BlendMode::Subtract:
        // Add and Subtract share factors and differ only in the equation. Alpha factors ZERO and
        // ONE keep the destination's alpha as it was.
        return {GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE};
    case BlendMode::Multiply:
        return {GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO};
    case BlendMode::Replace:
        return {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    case BlendMode::Premultiplied:
        return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
    // A value outside the enumeration is treated as Replace.
    return {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
}

}  // namespace

void UseBlendMode(BlendMode mode, bool intoImage)
{
    const GLExtensions::Functions& gl = GLExtensions::Get();
    if (gl.blendEquation != nullptr)
        gl.blendEquation(mode == BlendMode::Subtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    const Factors f = FactorsOf(mode);
    glEnable(GL_BLEND);
    // On the window the colour factors also apply to alpha. An image target gets the separate
    // alpha factors, when the driver has them, so the alpha stored in the image follows the mode.
    if (intoImage && gl.blendFuncSeparate != nullptr)
        gl.blendFuncSeparate(f.sourceColor, f.destinationColor, f.sourceAlpha, f.destinationAlpha);
    else
        glBlendFunc(f.sourceColor, f.destinationColor);
}

}  // namespace Tarn
