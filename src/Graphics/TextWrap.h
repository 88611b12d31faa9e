#pragma once
// Breaks a text into lines no wider than a box: at spaces and tabs between
// words, inside a word only when the word alone is wider than the box. Line
// feeds always start a new line. Pure layout over character advances, with
// no font texture and no OpenGL, so the rules can be tested on their own.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Tarn {

// One line of a wrapped text: the characters [begin, end) of the text, and
// their width in pixels. The spaces a line was broken at belong to no line;
// spaces before a line feed or the end of the text count in no width.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    int width = 0;
};

// A callable passed without copying or allocating: it must outlive the call
// it is passed to.
template <typename Signature>
class CallableRef;

template <typename Result, typename... Arguments>
class CallableRef<Result(Arguments...)> {
public:
    template <typename F>
    CallableRef(const F& f)  // NOLINT: made implicitly from any callable
        : object(&f), call([](const void* o, Arguments... a) { return (*static_cast<const F*>(o))(a...); })
    {
    }
    Result operator()(Arguments... a) const { return call(object, a...); }

private:
    const void* object;
    Result (*call)(const void*, Arguments...);
};

// The pen movement of one character code, as TextCursor counts it for the
// codes that are neither a line feed nor a tab.
using AdvanceOf = CallableRef<int(wchar_t)>;
// The pixels added between two characters side by side on a line (kerning).
using KerningOf = CallableRef<int(wchar_t, wchar_t)>;
inline constexpr auto noKerning = [](wchar_t, wchar_t) { return 0; };

// Fills lines (whose storage is reused) with the lines of text wrapped to
// width pixels. A tab moves the pen by four spaces, as in TextCursor; the
// kerning between two characters counts when both end up on one line, so a
// line is as wide as TextCursor measures it alone. Every line holds at
// least one character, so a width of 0 or less gives one character per
// line. An empty text, or an empty line between two line feeds, is one
// empty line. Widths past the int range stop at its end.
void WrapText(std::wstring_view text, int width, AdvanceOf advance, std::vector<TextLine>& lines,
              KerningOf kerning = noKerning);

enum class TextAlign { Left, Center, Right };

// "left", "center" or "right"; nothing for any other word.
std::optional<TextAlign> ParseTextAlign(std::string_view name);

// Where a line lineWidth pixels wide starts in a box boxWidth pixels wide
// whose left edge is x. Centred lines put the odd pixel on the right.
// Results past the int range stop at its ends.
int AlignedLineX(int x, int boxWidth, int lineWidth, TextAlign align);

}  // namespace Tarn
