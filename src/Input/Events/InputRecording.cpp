/*
 * Turns recording text into frame-stamped events and writes such text while the game runs. Parse
 * and CheckHeader both go through FindHeader, so a file is judged the same way when it is replayed
 * and before it is overwritten. InputRecorder is used in this order: Open, then Write for each
 * event and EndFrame once per frame, then Finish with the last frame. Lines collect in pending and
 * reach the file only at EndFrame, Finish or Close. Open refuses to empty an existing file unless
 * its start reads as a recording.
 */
#include "InputRecording.h"

#include "InputEventText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace Tarn {

namespace {

// After trimming, a line must equal this exactly to count as the header.
constexpr std::string_view header = "tarn-input 1";

// The frame number at the start of a line, and where the rest begins.
bool ReadFrame(std::string_view line, int& frame, std::string_view& rest, int lowest = 1)
{
    // The frame is the first word, up to a space or tab. from_chars must use the whole word, so
    // "12x", an empty word or a number too big for int all fail, and "-3" fails on lowest. For
    // example, "12 key-pressed 97 -" gives frame 12 and rest "key-pressed 97 -".
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), frame);
    if (error != std::errc() || stop != word.data() + word.size() || frame < lowest) return false;
    rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return true;
}

// pread takes the absolute offset done, so this reads from the file's start and leaves the
// descriptor's own offset where it was. It returns fewer bytes than count at end of file or on an
// error other than EINTR.
std::size_t ReadAt(int fd, char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A write that returns 0 counts as failure; otherwise the loop could spin for ever.
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::string_view Trimmed(std::string_view line)
{
    // Carriage returns are stripped too, so files with CRLF line ends read the same.
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    return line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
}

// Where the lines after a recording's header begin: only blank and comment
// lines may come before the header. number counts the lines up to the
// header's. npos, with the problem in words, when text does not start so. A
// last line without its line break may be cut short unless the text is
// complete: it then decides only when it already differs from the header.
std::size_t FindHeader(std::string_view text, bool complete, int& number, std::string& problem)
{
    const auto notHeader = [&] {
        problem = "line " + std::to_string(number) + ": the file does not start with '" + std::string(header) + "'";
        return std::string_view::npos;
    };
    number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = text.find('\n', at);
        // Only the last piece of an incomplete start can be cut; a complete text's unterminated
        // last line is a whole line.
        const bool cut = lineEnd == std::string_view::npos && !complete;
        const std::string_view line =
            Trimmed(text.substr(at, lineEnd == std::string_view::npos ? lineEnd : lineEnd - at));
        at = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        ++number;
        if (cut) {
            // A cut line that is blank, a comment or a prefix of the header stays undecided. The
            // break then leads to the "within its first N bytes" problem, so even a start that may
            // still reach its header is refused.
            if (!line.empty() && line[0] != '#' && header.substr(0, line.size()) != line) return notHeader();
            break;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line != header) return notHeader();
        // Returns the offset just past the header's line break. For "# hi\ntarn-input 1\n12 …",
        // number ends at 2 and the result is 18.
        return at;
    }
    if (complete) {
        number = 1;
        problem = "line 1: the file is empty, it does not start with '" + std::string(header) + "'";
    } else {
        problem = "the file does not start with '" + std::string(header) + "' within its first " +
                  std::to_string(text.size()) + " bytes";
    }
    return std::string_view::npos;
}

}  // namespace

bool InputRecording::Parse(std::string_view text, std::string& problem)
{
    // Cleared first, and again by fail, so a failed parse keeps no entries and no end frame.
    entries.clear();
    endFrame = -1;
    int number = 0;
    const std::size_t body = FindHeader(text, true, number, problem);
    if (body == std::string_view::npos) return false;
    text.remove_prefix(body);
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
        // number carries on from the header's line, so problems name the file's own line numbers.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // Once the end line is read, any later line that is not blank or a comment fails, even a
        // second end line.
        if (endFrame >= 0) return fail("'" + std::string(line) + "' after the end line");
        int frame = 0;
        std::string_view rest;
        // Only "end" followed by a space counts here; a bare "end" falls through and fails as a
        // line without a frame number. The end frame may be 0 and may equal the last event's
        // frame.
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
        // Equal frames pass, so one frame may hold several events; only going back fails.
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        std::optional<InputEvent> event;
        std::string wrong;
        if (!InputEventText::Parse(rest, event, wrong)) return fail(wrong);
        // Parse may succeed with no event for the obsolete kinds: the line is checked but nothing
        // is stored.
        if (event) entries.push_back({frame, *event});
    }
    return true;
}

bool InputRecording::CheckHeader(std::string_view start, bool complete, std::string& problem)
{
    int number = 0;
    return FindHeader(start, complete, number, problem) != std::string_view::npos;
}

// Flushes pending lines but writes no end line, so a recording left this way reads back with
// endFrame -1.
InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, std::string& problem)
{
    // A recording already open is closed first, with its pending lines flushed and no end line.
    Close();
    failed = false;
    // Never waits: a named pipe would block an ordinary open until a reader
    // came. Read and write, so that what the file holds can be checked
    // before it is emptied.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        problem = errno == EISDIR ? "it is a folder" : std::strerror(errno);
        return false;
    }
    // Closes the new descriptor, so a refused Open leaves fd at -1.
    const auto refuse = [&](std::string why) {
        ::close(descriptor);
        problem = std::move(why);
        return false;
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse("it is not a regular file");
    // An empty file is taken as it is. Otherwise at most headerWindow bytes are read, and the
    // start counts as complete only when they are the whole file.
    if (info.st_size > 0) {
        std::string start(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), InputRecording::headerWindow), '\0');
        const std::size_t got = ReadAt(descriptor, start.data(), start.size());
        start.resize(got);
        std::string wrong;
        if (!InputRecording::CheckHeader(start, got == static_cast<std::uint64_t>(info.st_size), wrong))
            return refuse("it exists and is not a recording, so it is left as it is");
    }
    // ReadAt left the file offset at 0, so after truncation the writes start at the file's
    // beginning.
    if (::ftruncate(descriptor, 0) != 0) return refuse(std::strerror(errno));
    fd = descriptor;
    pending.assign(header).push_back('\n');
    // The header is written at once, so a file that cannot be written is found here rather than in
    // the first frame.
    EndFrame();
    if (failed) {
        problem = "it cannot be written";
        Close();
        return false;
    }
    return true;
}

void InputRecorder::Write(int frame, const InputEvent& event)
{
    if (fd < 0) return;
    char number[16];
    // 16 chars hold any int, which needs at most 11.
    const auto [stop, error] = std::to_chars(number, number + sizeof number, frame);
    pending.append(number, stop);
    pending.push_back(' ');
    pending += InputEventText::Format(event);
    pending.push_back('\n');
}

void InputRecorder::EndFrame()
{
    if (fd < 0 || pending.empty()) return;
    // A failed write only sets failed; its lines are dropped and later frames still try to write.
    if (!WriteAll(fd, pending)) failed = true;
    pending.clear();
}

bool InputRecorder::Finish(int lastFrame)
{
    // Never opened, or already closed: nothing to report.
    if (fd < 0) return true;
    pending += "end " + std::to_string(lastFrame) + "\n";
    EndFrame();
    // An error from close counts too, since it may be where a delayed write error shows.
    if (::close(fd) != 0) failed = true;
    fd = -1;
    return !failed;
}

void InputRecorder::Close()
{
    if (fd < 0) return;
    EndFrame();
    ::close(fd);
    fd = -1;
}

}  // namespace Tarn
