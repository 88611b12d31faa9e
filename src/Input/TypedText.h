#pragma once
// The text typed during one frame, as UTF-8, in a buffer of fixed size: a
// frame's typing never allocates, and a flood of characters cannot grow it.

#include <array>
#include <cstddef>
#include <string_view>

namespace Tarn {

class TypedText {
public:
    // Bytes a frame holds; characters past it are dropped whole.
    static constexpr std::size_t capacity = 1024;

    void Clear() { size = 0; }
    // Adds one character, given as a Unicode code point. Control characters
    // (U+0000 ... U+001F, U+007F ... U+009F: Backspace, Tab, Return, Escape
    // ...), surrogates and numbers past U+10FFFF are left out.
    void Append(char32_t character);
    std::string_view View() const { return {bytes.data(), size}; }

private:
    std::array<char, capacity> bytes{};
    std::size_t size = 0;
};

}  // namespace Tarn
