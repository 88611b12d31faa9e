#pragma once
// The text conversion: the bytes a script passes become the character codes
// the fonts lay out.

#include <string>
#include <string_view>

namespace Tarn {

// Bytes to character codes through the C library's multibyte conversion, up
// to the first zero byte, into out (whose storage is reused). In the default
// locale every byte is its own code (Latin-1). When the bytes are not valid
// in the current locale (a script switched to UTF-8 and gave other bytes),
// each byte again becomes one code.
void WidenText(std::string_view bytes, std::wstring& out);
std::wstring WidenText(std::string_view bytes);

}  // namespace Tarn
