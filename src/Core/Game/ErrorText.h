#pragma once
// The part of a failure text that the error screen lays out. The whole text
// goes to the standard error stream; the window shows at most a screenful
// of it (a few hundred lines, each cut to a few hundred characters), worked
// out once, so that a message of many megabytes costs each frame no more
// than a full screen of text does.

#include <cstddef>
#include <string>
#include <string_view>

namespace Tarn {

struct ErrorTextLimits {
    // More than the tallest and widest screens show in the built-in font.
    static constexpr std::size_t lines = 200;
    static constexpr std::size_t columns = 500;
};

// The message's first lines, each widened as WidenText does and cut to the
// column limit ("..." marks a cut line); when lines were left out, a last
// line says how many.
std::wstring ShownErrorText(std::string_view message);

}  // namespace Tarn
