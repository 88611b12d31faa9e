#include "ErrorText.h"

#include "WideText.h"

#include <algorithm>
#include <climits>

namespace Tarn {

std::wstring ShownErrorText(std::string_view message)
{
    // As for any text drawn: it ends at its first zero byte.
    message = message.substr(0, message.find('\0'));
    // Every character of a line's first columns fits in this many bytes.
    constexpr std::size_t bytesPerColumn = MB_LEN_MAX;
    std::wstring shown;
    std::wstring line;
    std::size_t lines = 0;
    std::size_t at = 0;
    while (at <= message.size() && lines < ErrorTextLimits::lines) {
        const std::size_t end = std::min(message.find('\n', at), message.size());
        const std::string_view bytes = message.substr(at, end - at);
        // Each line is widened alone: a character cut in two spoils only its line.
        WidenText(bytes.substr(0, ErrorTextLimits::columns * bytesPerColumn), line);
        if (lines > 0) shown += L'\n';
        if (line.size() > ErrorTextLimits::columns || bytes.size() > ErrorTextLimits::columns * bytesPerColumn) {
            line.resize(ErrorTextLimits::columns);
            line += L"...";
        }
        shown += line;
        ++lines;
        at = end + 1;
    }
    if (at < message.size()) {
        const std::size_t left = static_cast<std::size_t>(std::count(message.begin() + at, message.end(), '\n')) + 1;
        shown += L"\n... " + std::to_wstring(left) + L" more lines on the standard error stream";
    }
    return shown;
}

}  // namespace Tarn
