#include "WideText.h"

#include <cwchar>

namespace Tarn {

void WidenText(std::string_view bytes, std::wstring& out)
{
    out.clear();
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != '\0') {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, bytes.data() + at, bytes.size() - at, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            // Not valid in this locale: one code per byte, as the default locale reads them.
            out.clear();
            for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i)
                out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
            return;
        }
        out.push_back(c);
        at += used;
    }
}

std::wstring WidenText(std::string_view bytes)
{
    std::wstring out;
    WidenText(bytes, out);
    return out;
}

}  // namespace Tarn
