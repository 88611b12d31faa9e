// Developer mode's error view: the failure's message first, wrapped to the
// window's width in a readable size of the built-in font, then the source
// lines around the failing line, then the traceback in a smaller size. It
// follows window resizes, and the next change to the game's files reloads
// the game. Like the error screen, it never calls into Lua.

#include "ErrorReport.h"
#include "ErrorScreens.h"
#include "ErrorText.h"
#include "Filesystem.h"
#include "Font.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"
#include "TextWrap.h"
#include "WideText.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <string_view>

namespace Tarn {

namespace {

constexpr Color background{32, 24, 28, 255};
constexpr Color bandColor{228, 65, 69, 255};
constexpr Color textColor{255, 255, 255, 255};
constexpr Color hintColor{255, 220, 220, 255};
constexpr Color sourceColor{200, 200, 210, 255};
constexpr Color failingLineBand{90, 40, 48, 255};
constexpr Color tracebackColor{170, 170, 180, 255};
constexpr int margin = 14;
constexpr int messageSize = 20;
constexpr int sourceSize = 16;
constexpr int tracebackSize = 14;
constexpr int sourceContext = 3;  // lines shown before and after the failing one

// The view lays out no more than the error screen shows (ErrorText.h): a
// message of megabytes costs a frame what a screenful does. The text to
// wrap is cut to so many lines of so many characters, in bytes a character
// may take; the wrapped lines past the limit make way for a note.
constexpr std::size_t mostBytes = ErrorTextLimits::lines * ErrorTextLimits::columns * MB_LEN_MAX;

std::string_view FirstLines(std::string_view text, std::size_t lines)
{
    std::size_t end = 0;
    for (std::size_t line = 0; line < lines && end < text.size(); ++line)
        end = std::min(text.find('\n', end), text.size()) + 1;
    return text.substr(0, std::min({end, text.size(), mostBytes}));
}

// "  12 | the line", for the lines around the failing one.
std::vector<std::string> SourceLines(const ErrorReport& report, int& failingIndex)
{
    std::vector<std::string> shown;
    failingIndex = -1;
    if (report.file.empty()) return shown;
    const File file = Filesystem::Instance().Open(report.file);
    if (!file.IsValid()) return shown;
    std::istringstream lines(std::string(file.data.begin(), file.data.end()));
    std::string text;
    // Counted wide: a line named near the largest int is no overflow.
    const long long failing = report.line;
    for (long long number = 1; std::getline(lines, text) && number <= failing + sourceContext; ++number) {
        if (number < failing - sourceContext) continue;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        text.resize(std::min(text.size(), ErrorTextLimits::columns * MB_LEN_MAX));
        if (number == failing) failingIndex = static_cast<int>(shown.size());
        std::string label = std::to_string(number);
        label.insert(0, std::max<std::size_t>(0, 5 - std::min<std::size_t>(5, label.size())), ' ');
        shown.push_back(label + "  " + text);
    }
    return shown;
}

// What the view shows at one window width, laid out once per width.
struct Layout {
    std::vector<std::wstring> message, source, traceback;
    int failingLine = -1;  // index into source
};

}  // namespace

ErrorViewEnd ShowDeveloperErrorView(FrameLoop& frames, const std::string& text, const std::function<bool()>& changed)
{
    Window& window = frames.GetWindow();
    const ErrorReport report = ErrorReport::Parse(text);
    const Font& messageFont = Font::GetBuiltIn(messageSize);
    const Font& sourceFont = Font::GetBuiltIn(sourceSize);
    const Font& tracebackFont = Font::GetBuiltIn(tracebackSize);
    int failingIndex = -1;
    const std::vector<std::string> source = SourceLines(report, failingIndex);
    const std::wstring heading = WidenText("Error");
    const std::wstring hint =
        WidenText("fix the script and save: the game reloads with what Reloading kept; F5: restart afresh");

    PrimitiveRenderer primitives;
    QuadRenderer quads;
    Layout layout;
    int laidOutWidth = -1;
    const auto drawFrame = [&] {
        const int width = window.GetWidth();
        if (width != laidOutWidth) {
            const int textWidth = std::max(width - 2 * margin, 1);
            const auto wrap = [textWidth](std::string_view bytes, const Font& font) {
                const std::string_view shown = FirstLines(bytes, ErrorTextLimits::lines);
                std::wstring wide = WidenText(shown);
                wide.resize(std::min(wide.size(), ErrorTextLimits::lines * ErrorTextLimits::columns));
                const auto advance = [&font](wchar_t c) { return font.GetGlyph(static_cast<unsigned>(c)).advance; };
                std::vector<TextLine> lines;
                WrapText(wide, textWidth, advance, lines);
                std::vector<std::wstring> pieces;
                for (const TextLine& line : lines) {
                    if (pieces.size() == ErrorTextLimits::lines) break;
                    pieces.emplace_back(wide, line.begin, line.end - line.begin);
                }
                if (pieces.size() < lines.size() || shown.size() < bytes.size())
                    pieces.emplace_back(L"... the rest is on the standard error stream");
                return pieces;
            };
            layout = {wrap(report.message, messageFont), {}, wrap(report.traceback, tracebackFont), -1};
            for (std::size_t i = 0; i < source.size(); ++i) {
                if (static_cast<int>(i) == failingIndex) layout.failingLine = static_cast<int>(layout.source.size());
                // Long source lines are cut, not wrapped: the numbers stay in one column.
                const std::vector<std::wstring> pieces = wrap(source[i], sourceFont);
                layout.source.push_back(pieces.empty() ? std::wstring() : pieces.front());
            }
            laidOutWidth = width;
        }

        window.Clear(background.r, background.g, background.b);
        primitives.Begin(Blending::Off);
        primitives.DrawRectangle({0, 0, width, 40}, bandColor, true, 1.0f);
        int y = 52;
        const int messageHeight = static_cast<int>(messageFont.GetLineHeight());
        const int sourceHeight = static_cast<int>(sourceFont.GetLineHeight());
        const int sourceTop = y + static_cast<int>(layout.message.size()) * messageHeight + 12;
        if (layout.failingLine >= 0)
            primitives.DrawRectangle({0, sourceTop + layout.failingLine * sourceHeight, width, sourceHeight},
                                     failingLineBand, true, 1.0f);
        primitives.End();

        quads.Begin(Blending::On);
        quads.DrawText(heading, messageFont, margin, 8, textColor);
        quads.DrawText(hint, tracebackFont, margin + messageFont.MeasureWidth(heading) + 16, 13, hintColor);
        // Lines below the window are not drawn.
        const int height = window.GetHeight();
        for (const std::wstring& line : layout.message) {
            if (y >= height) break;
            quads.DrawText(line, messageFont, margin, y, textColor);
            y += messageHeight;
        }
        y = sourceTop;
        for (const std::wstring& line : layout.source) {
            if (y >= height) break;
            quads.DrawText(line, sourceFont, margin, y, sourceColor);
            y += sourceHeight;
        }
        y += 12;
        for (const std::wstring& line : layout.traceback) {
            if (y >= height) break;
            quads.DrawText(line, tracebackFont, margin, y, tracebackColor);
            y += static_cast<int>(tracebackFont.GetLineHeight());
        }
        quads.End();
    };
    bool fresh = false;
    const auto leave = [&] {
        fresh = frames.ScreenKeyPressed(freshStartKey);
        return fresh || changed();
    };
    if (!ShowScreen(frames, drawFrame, leave)) return ErrorViewEnd::closed;
    return fresh ? ErrorViewEnd::freshStart : ErrorViewEnd::changed;
}

}  // namespace Tarn
