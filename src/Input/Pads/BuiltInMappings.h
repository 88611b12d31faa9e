#pragma once
// The community gamepad database compiled into the program: the Linux lines
// of third_party/gamecontrollerdb/gamecontrollerdb.txt (zlib licence), written
// out at build time by cmake/EmbedGamepadMappings.cmake.

#include <cstddef>

namespace Tarn::Pads {

extern const char builtInMappings[];
extern const std::size_t builtInMappingsSize;

}  // namespace Tarn::Pads
