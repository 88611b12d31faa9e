/*
 * Splits a Lua failure text into its message, its traceback and the script location it names, and
 * wraps wide text to a pixel width. Parse cuts the text at "stack traceback:", trims trailing
 * whitespace and strips a leading handler prefix. It then takes the last "name.lua:digits:" in the
 * message as the file and line.
 */
#include "ErrorReport.h"

#include <cctype>
#include <charconv>
#include <regex>
#include <system_error>

namespace Tarn {

namespace {

// The last "<name>.lua:<digits>:" in text.
void FindLocation(std::string_view text, std::string& file, int& line)
{
    for (std::size_t colon = text.find(".lua:"); colon != std::string_view::npos;
         colon = text.find(".lua:", colon + 1)) {
        // colon + 5 is just past ".lua:"; a match needs at least one digit followed by a colon.
        std::size_t digitsEnd = colon + 5;
        while (digitsEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[digitsEnd]))) ++digitsEnd;
        if (digitsEnd == colon + 5 || digitsEnd >= text.size() || text[digitsEnd] != ':') continue;
        std::size_t start = colon;
        // The name runs back to whitespace, a quote, a bracket or a colon, so "(main.lua:12: bad"
        // gives "main.lua".
        while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1])) &&
               std::string_view("\"'()[]:").find(text[start - 1]) == std::string_view::npos)
            --start;
        if (start == colon) continue;
        file = std::string(text.substr(start, colon + 4 - start));
        const std::string_view digits = text.substr(colon + 5, digitsEnd - colon - 5);
        // Later matches overwrite earlier ones, so the last location wins; digits beyond int range
        // set line to 0, which Parse treats as no location.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), line).ec != std::errc()) line = 0;
    }
}

}  // namespace

ErrorReport ErrorReport::Parse(const std::string& text)
{
    ErrorReport report;
    const std::size_t traceback = text.find("stack traceback:");
    report.message = text.substr(0, traceback);
    while (!report.message.empty() && std::isspace(static_cast<unsigned char>(report.message.back())))
        report.message.pop_back();
    if (traceback != std::string::npos) report.traceback = text.substr(traceback);
    // The handler's "where (what) " before a message that names its own place
    // only pushes the message to the right.
    static const std::regex where(R"(^\S+:-?\d+(\([^)\n]*\))? (?=\S+\.lua:\d+:))");
    // For example, "main.lua:5(error) game.lua:12: oops" becomes "game.lua:12: oops".
    report.message = std::regex_replace(report.message, where, "", std::regex_constants::format_first_only);
    FindLocation(report.message, report.file, report.line);
    // A long number is no line of a script.
    if (report.line <= 0) report.file.clear();
    return report;
}

std::vector<std::wstring> WrapText(std::wstring_view text, int width,
                                   const std::function<int(std::wstring_view)>& measure)
{
    std::vector<std::wstring> lines;
    for (;;) {
        const std::size_t lineEnd = text.find(L'\n');
        std::wstring_view rest = text.substr(0, lineEnd);
        do {
            // The longest fitting start of rest, broken after a space when it has one.
            std::size_t fit = rest.size();
            // The fit grows while the next prefix still fits, so a piece always takes at least one
            // character; it then backs up to just after the last space, unless that space is the
            // first character.
            if (measure(rest) > width) {
                fit = 1;
                while (fit < rest.size() && measure(rest.substr(0, fit + 1)) <= width) ++fit;
                const std::size_t space = rest.substr(0, fit + 1).rfind(L' ');
                if (space != std::wstring_view::npos && space > 0) fit = space + 1;
            }
            std::wstring_view piece = rest.substr(0, fit);
            while (!piece.empty() && piece.back() == L' ' && fit < rest.size()) piece.remove_suffix(1);
            lines.emplace_back(piece);
            rest.remove_prefix(fit);
        } while (!rest.empty());
        // An empty text or empty line still yields one empty line, since the do loop runs once.
        if (lineEnd == std::wstring_view::npos) break;
        text.remove_prefix(lineEnd + 1);
    }
    return lines;
}

}  // namespace Tarn
