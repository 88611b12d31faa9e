#pragma once
// The built-in font file (DejaVu Sans), compiled into the program at build
// time from the system's copy (see CMakeLists.txt).

#include <cstddef>
#include <cstdint>

namespace Tarn {

extern const std::uint8_t defaultFontData[];
extern const std::size_t defaultFontSize;

}  // namespace Tarn
