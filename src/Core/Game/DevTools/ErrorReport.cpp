/*
 * Splits a failure text at "stack traceback:" and trims the message. It then strips a place the
 * traceback handler put in front, when the message names its own place. Last, it takes the final
 * valid "name.lua:line:" in the message as file and line. Each helper returns its input untouched,
 * or finds nothing, when the text lacks the expected shape.
 */
#include "ErrorReport.h"

#include <cctype>
#include <charconv>
#include <system_error>

namespace Tarn {

namespace {

// The last "<name>.lua:<digits>:" in text.
void FindLocation(std::string_view text, std::string& file, int& line)
{
    // Every match overwrites file and line, so the last valid one stands. A later malformed match
    // leaves an earlier result in place.
    for (std::size_t colon = text.find(".lua:"); colon != std::string_view::npos;
         colon = text.find(".lua:", colon + 1)) {
        std::size_t digitsEnd = colon + 5;
        while (digitsEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[digitsEnd]))) ++digitsEnd;
        // A match needs at least one digit followed by a colon, so "a.lua:x" and "a.lua:12 " are
        // passed over.
        if (digitsEnd == colon + 5 || digitsEnd >= text.size() || text[digitsEnd] != ':') continue;
        std::size_t start = colon;
        // The name runs back to whitespace or to a quote, bracket, parenthesis or colon. For
        // example, "in (lib/x.lua:7:" gives "lib/x.lua".
        while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1])) &&
               std::string_view("\"'()[]:").find(text[start - 1]) == std::string_view::npos)
            --start;
        // Nothing before ".lua" means there is no name to report.
        if (start == colon) continue;
        file = std::string(text.substr(start, colon + 4 - start));
        const std::string_view digits = text.substr(colon + 5, digitsEnd - colon - 5);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), line).ec != std::errc()) line = 0;
    }
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether text starts with a word "<name>.lua:<line>:".
bool StartsWithPlace(std::string_view text)
{
    const std::string_view word = text.substr(0, text.find_first_of(" \t\n"));
    const std::size_t lua = word.find(".lua:");
    if (lua == std::string_view::npos) return false;
    std::size_t end = lua + 5;
    while (end < word.size() && IsDigit(word[end])) ++end;
    return end > lua + 5 && end < word.size() && word[end] == ':';
}

// The traceback handler puts "<source>:<line>(<what> <name>) " in front of
// the message; when the message names its own place, that only pushes it to
// the right.
std::string WithoutHandlerPlace(const std::string& message)
{
    const std::size_t colon = message.find(':');
    // The prefix must be a single word, so a space before the first colon means the message starts
    // with plain text.
    if (colon == std::string::npos || message.find_first_of(" \t\n") < colon) return message;
    std::size_t at = colon + 1;
    // An optional minus lets a negative line number through.
    if (at < message.size() && message[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < message.size() && IsDigit(message[at])) ++at;
    if (at == digits) return message;
    // The parenthesised part must close on the same line.
    if (at < message.size() && message[at] == '(') {
        const std::size_t close = message.find(')', at);
        if (close == std::string::npos || message.find('\n', at) < close) return message;
        at = close + 1;
    }
    // For example, "main.lua:10(function update) main.lua:12: boom" becomes "main.lua:12: boom".
    // When no place follows the space, the message is kept whole.
    if (at >= message.size() || message[at] != ' ' || !StartsWithPlace(std::string_view(message).substr(at + 1)))
        return message;
    return message.substr(at + 1);
}

}  // namespace

ErrorReport ErrorReport::Parse(const std::string& text)
{
    ErrorReport report;
    const std::size_t traceback = text.find("stack traceback:");
    // With no marker, substr(0, npos) takes the whole text and the traceback stays empty.
    report.message = text.substr(0, traceback);
    while (!report.message.empty() && std::isspace(static_cast<unsigned char>(report.message.back())))
        report.message.pop_back();
    if (traceback != std::string::npos) report.traceback = text.substr(traceback);
    report.message = WithoutHandlerPlace(report.message);
    FindLocation(report.message, report.file, report.line);
    // A long number is no line of a script.
    if (report.line <= 0) report.file.clear();
    return report;
}

}  // namespace Tarn
