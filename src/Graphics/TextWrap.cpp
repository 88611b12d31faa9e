#include "TextWrap.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Tarn {

namespace {

// Where a line may break: the spaces between words. A no-break space (160)
// is a character like any other.
bool IsBreakingSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// Breaks the characters [begin, end) of one paragraph (no line feed inside)
// into lines, greedily: each line takes as many words as fit.
class ParagraphWrapper {
public:
    ParagraphWrapper(std::wstring_view text, std::int64_t width, AdvanceOf advance, KerningOf kerning,
                     std::vector<TextLine>& lines)
        : text(text), width(width), advance(advance), kerning(kerning), lines(lines)
    {
    }

    void Wrap(std::size_t begin, std::size_t end)
    {
        StartLine(begin, begin, 0);
        std::size_t i = begin;
        while (i < end) {
            const wchar_t c = text[i];
            const std::int64_t step = Step(i, lineStart);
            if (IsBreakingSpace(c)) {
                // Spaces never start a new line themselves: they hang past the width.
                if (contentEnd == i && contentEnd > lineStart) breakAt = i, breakWidth = lineWidth;
                lineWidth += step;
                ++i;
                continue;
            }
            if (lineWidth + step > width && contentEnd > lineStart) {
                BreakBefore(i);
                continue;
            }
            lineWidth += step;
            contentEnd = ++i;
            contentWidth = lineWidth;
        }
        Emit(lineStart, contentEnd, contentWidth);
    }

private:
    // How far the character at i moves the pen on a line that starts at
    // start, with the kerning between it and the character before it.
    std::int64_t Step(std::size_t i, std::size_t start) const
    {
        const wchar_t c = text[i];
        if (c == L'\t') return 4 * static_cast<std::int64_t>(advance(L' '));
        const std::int64_t kerned = i > start ? kerning(text[i - 1], c) : 0;
        return kerned + advance(c);
    }

    void StartLine(std::size_t start, std::size_t at, std::int64_t widthToAt)
    {
        lineStart = start;
        lineWidth = widthToAt;
        contentEnd = at;
        contentWidth = widthToAt;
        breakAt = noBreak;
    }

    // The character at i does not fit: the line ends at the last space
    // between words, or, in a word longer than the line, right here.
    void BreakBefore(std::size_t i)
    {
        if (breakAt == noBreak) {
            Emit(lineStart, i, lineWidth);
            StartLine(i, i, 0);
            return;
        }
        Emit(lineStart, breakAt, breakWidth);
        std::size_t next = breakAt;
        while (IsBreakingSpace(text[next])) ++next;
        // The word begun since the break moves to the new line.
        std::int64_t moved = 0;
        for (std::size_t j = next; j < i; ++j) moved += Step(j, next);
        StartLine(next, i, moved);
    }

    void Emit(std::size_t begin, std::size_t end, std::int64_t lineWidthTotal)
    {
        const auto clamped = std::clamp<std::int64_t>(lineWidthTotal, INT_MIN, INT_MAX);
        lines.push_back({begin, end, static_cast<int>(clamped)});
    }

    static constexpr std::size_t noBreak = static_cast<std::size_t>(-1);

    std::wstring_view text;
    std::int64_t width;
    AdvanceOf advance;
    KerningOf kerning;
    std::vector<TextLine>& lines;

    std::size_t lineStart = 0;
    std::int64_t lineWidth = 0;  // of the characters from lineStart to the current one
    // Just past the line's last character that is not a space, and the width up to there.
    std::size_t contentEnd = 0;
    std::int64_t contentWidth = 0;
    // The line can end here, before the spaces that follow its last word.
    std::size_t breakAt = noBreak;
    std::int64_t breakWidth = 0;
};

}  // namespace

void WrapText(std::wstring_view text, int width, AdvanceOf advance, std::vector<TextLine>& lines, KerningOf kerning)
{
    lines.clear();
    ParagraphWrapper wrapper(text, width, advance, kerning, lines);
    std::size_t begin = 0;
    for (;;) {
        const std::size_t feed = text.find(L'\n', begin);
        const std::size_t end = feed == std::wstring_view::npos ? text.size() : feed;
        wrapper.Wrap(begin, end);
        if (end == text.size()) return;
        begin = end + 1;
    }
}

std::optional<TextAlign> ParseTextAlign(std::string_view name)
{
    if (name == "left") return TextAlign::Left;
    if (name == "center") return TextAlign::Center;
    if (name == "right") return TextAlign::Right;
    return std::nullopt;
}

int AlignedLineX(int x, int boxWidth, int lineWidth, TextAlign align)
{
    const std::int64_t spare = static_cast<std::int64_t>(boxWidth) - lineWidth;
    const std::int64_t offset = align == TextAlign::Left ? 0 : align == TextAlign::Center ? spare / 2 : spare;
    return static_cast<int>(std::clamp<std::int64_t>(x + offset, INT_MIN, INT_MAX));
}

}  // namespace Tarn
