#include "InputRecording.h"

#include "InputEventText.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace Tarn {

namespace {

constexpr std::string_view header = "tarn-input 1";

// The frame number at the start of a line, and where the rest begins.
bool ReadFrame(std::string_view line, int& frame, std::string_view& rest, int lowest = 1)
{
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), frame);
    if (error != std::errc() || stop != word.data() + word.size() || frame < lowest) return false;
    rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return true;
}

std::string_view Trimmed(std::string_view line)
{
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    return line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
}

}  // namespace

bool InputRecording::Parse(std::string_view text, std::string& problem)
{
    entries.clear();
    endFrame = -1;
    bool headerSeen = false;
    int number = 0;
    int lastFrame = 0;  // of the last event line, whether its event is kept or not
    const auto fail = [&](const std::string& what) {
        problem = "line " + std::to_string(number) + ": " + what;
        entries.clear();
        endFrame = -1;
        return false;
    };
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, lineEnd));
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            if (line != header) return fail("the file does not start with '" + std::string(header) + "'");
            headerSeen = true;
            continue;
        }
        if (endFrame >= 0) return fail("'" + std::string(line) + "' after the end line");
        int frame = 0;
        std::string_view rest;
        if (line.substr(0, 4) == "end ") {
            if (!ReadFrame(Trimmed(line.substr(4)), frame, rest, 0) || !rest.empty())
                return fail("the end line needs one frame number of 0 or more");
            if (frame < lastFrame)
                return fail("the recording ends at frame " + std::to_string(frame) + ", before its last event");
            endFrame = frame;
            continue;
        }
        if (!ReadFrame(line, frame, rest))
            return fail("'" + std::string(line) + "' does not start with a frame number of 1 or more");
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        std::optional<InputEvent> event;
        std::string wrong;
        if (!InputEventText::Parse(rest, event, wrong)) return fail(wrong);
        if (event) entries.push_back({frame, *event});
    }
    if (!headerSeen) {
        number = 1;
        return fail("the file is empty, it does not start with '" + std::string(header) + "'");
    }
    return true;
}

bool InputRecording::Load(const std::string& path, std::string& problem)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        problem = "it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        problem = "it cannot be read";
        return false;
    }
    return Parse(text.str(), problem);
}

bool InputRecorder::Open(const std::string& path, std::string& problem)
{
    file.open(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    file << header << "\n";
    file.flush();
    return true;
}

void InputRecorder::Write(int frame, const InputEvent& event)
{
    if (!file.is_open()) return;
    file << frame << ' ' << InputEventText::Format(event) << '\n';
    pending = true;
}

void InputRecorder::EndFrame()
{
    if (!pending) return;
    file.flush();
    pending = false;
}

bool InputRecorder::Finish(int lastFrame)
{
    if (!file.is_open()) return true;
    file << "end " << lastFrame << '\n';
    file.close();
    return !file.fail();
}

}  // namespace Tarn
