#pragma once
// The text conversion: the bytes a script passes become the character codes
// the fonts lay out.

#include <string>
#include <string_view>

namespace Tarn {

// Bytes to character codes, up to the first zero byte, into out (whose
// storage is reused). Bytes that are valid UTF-8 are read as UTF-8; any
// other bytes are read one code per byte (Latin-1), as they always were, so
// a game passing Latin-1 bytes sees no change (pure ASCII reads the same
// either way). Valid means what the standard allows: no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short.
void WidenText(std::string_view bytes, std::wstring& out);
std::wstring WidenText(std::string_view bytes);

}  // namespace Tarn
