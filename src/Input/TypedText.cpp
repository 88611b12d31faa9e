/*
 * Encodes one code point as UTF-8 into the frame's fixed buffer, after dropping control
 * characters, surrogates and values past U+10FFFF.
 */
#include "TypedText.h"

namespace Tarn {

void TypedText::Append(char32_t character)
{
    if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) return;
    if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) return;

    std::array<char, 4> encoded{};
    std::size_t length = 0;
    const auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
    // The encoding needs one to four bytes by range. For example, U+00E9 becomes 0xC0|(0xE9>>6) =
    // 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
    if (character < 0x80) {
        encoded[length++] = byte(character);
    } else if (character < 0x800) {
        encoded[length++] = byte(0xC0 | character >> 6);
        encoded[length++] = byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        encoded[length++] = byte(0xE0 | character >> 12);
        encoded[length++] = byte(0x80 | (character >> 6 & 0x3F));
        encoded[length++] = byte(0x80 | (character & 0x3F));
    } else {
        encoded[length++] = byte(0xF0 | character >> 18);
        encoded[length++] = byte(0x80 | (character >> 12 & 0x3F));
        encoded[length++] = byte(0x80 | (character >> 6 & 0x3F));
        encoded[length++] = byte(0x80 | (character & 0x3F));
    }
    // Writing the test as capacity minus size cannot wrap, since size stays at most capacity. With
    // size 1022, a three-byte character is dropped whole.
    if (capacity - size < length) return;
    for (std::size_t i = 0; i < length; ++i) bytes[size + i] = encoded[i];
    size += length;
}

}  // namespace Tarn
