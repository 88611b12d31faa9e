/*
 * Tests the text form of input events and of whole recordings. InputEventText::Parse and Format
 * must round-trip every event kind, turn the kinds older recordings hold into no event without
 * failing, and refuse malformed lines with a message naming the field. InputRecording::Parse reads
 * a header, frame-numbered event lines and an optional end line, and CheckHeader judges the first
 * bytes of a file. The recorder test checks which paths InputRecorder will write over and what is
 * on disk after EndFrame and Finish.
 */
#include "InputRecording.h"
#include "InputEventText.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tarn::InputEvent;
using Tarn::InputEventKind;
using Tarn::InputRecording;
namespace Text = Tarn::InputEventText;

// Every kind of event, as written and as read back.
const std::vector<std::string> everyKind = {
    "closed",
    "resized 640 480",
    "focus-lost",
    "focus-gained",
    "text 233",
    "text 128512",
    "key-pressed 97 -",
    "key-released 320 acsm",
    "key-pressed -1 c",
    "key-pressed 48 s",
    "wheel-scrolled vertical 0.3 10 20",
    "wheel-scrolled horizontal -1 0 0",
    "mouse-pressed left 1 2",
    "mouse-released x2 -5 7",
    "mouse-moved 120 45",
    "mouse-entered",
    "mouse-left",
    "joystick-pressed 0 31",
    "joystick-released 7 0",
    "joystick-moved 1 povy -37.5",
    "joystick-moved 0 x 0.1",
    "joystick-connected 3",
    "joystick-disconnected 3",
    "mouse-motion -12 7",
};

// Kinds that recordings made before hold, which no window reports any more
// and the game never received: they read, as no event.
const std::vector<std::string> olderKinds = {
    "wheel-moved -2 10 20",
    "touch-began 0 5 6",
    "touch-moved 1 -5 6",
    "touch-ended 2 5 -6",
    "sensor-changed gyroscope 0.25 -1.5 1e+20",
};

TEST(InputEventTextTest, EveryKindReadsBackAsWritten)
{
    // seen is indexed by kind, so the loop after the table proves the list covers each of the
    // inputEventKindCount kinds; a new kind without a line here fails.
    std::vector<bool> seen(Tarn::inputEventKindCount, false);
    for (const std::string& line : everyKind) {
        std::optional<InputEvent> event;
        std::string problem;
        ASSERT_TRUE(Text::Parse(line, event, problem)) << line << ": " << problem;
        ASSERT_TRUE(event.has_value()) << line;
        seen[static_cast<std::size_t>(event->kind)] = true;
        // Format must give the very same text back, so each line above is already in Format's own
        // form, such as '-' for no modifiers and 0.3 for a delta.
        EXPECT_EQ(Text::Format(*event), line);
        std::optional<InputEvent> again;
        ASSERT_TRUE(Text::Parse(Text::Format(*event), again, problem));
        // Comparing whole events catches a field Format drops even when the text matches.
        EXPECT_TRUE(again == event) << line;
    }
    for (int kind = 0; kind < Tarn::inputEventKindCount; ++kind) EXPECT_TRUE(seen[kind]) << "event kind " << kind;
    for (const std::string& line : olderKinds) {
        // event starts out holding a value, so the check below proves Parse cleared it rather than
        // left it alone.
        std::optional<InputEvent> event = InputEvent();
        std::string problem;
        // Parse succeeds on these: an older kind is not an error, it just yields no event.
        EXPECT_TRUE(Text::Parse(line, event, problem)) << line << ": " << problem;
        EXPECT_FALSE(event.has_value()) << line;
    }
}

TEST(InputEventTextTest, FloatsSurviveExactly)
{
    InputEvent event;
    event.kind = InputEventKind::JoystickMoved;
    event.joystick = 2;
    event.axis = 4;
    // A float near 0.1 that a few printed digits would round to a neighbour; the check below
    // compares exactly, with no tolerance.
    event.position = 0.1f + 1e-7f;
    std::optional<InputEvent> back;
    std::string problem;
    ASSERT_TRUE(Text::Parse(Text::Format(event), back, problem)) << problem;
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->position, event.position);
    // Axis 4 is written as 'u': axes go out by letter, not by number.
    EXPECT_EQ(Text::Format(event).rfind("joystick-moved 2 u ", 0), 0u) << Text::Format(event);
}

TEST(InputEventTextTest, MalformedLinesAreRefused)
{
    // Messages name the field and quote the word as written. Values must be whole numbers in
    // range: joysticks below 8, buttons below 32, positions within -100 to 100 with NaN refused,
    // characters below 1114112 (one past the last Unicode code point), widths above 0. An older
    // kind such as sensor-changed still has its fields checked.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"", "no event"},
        {"jump", "unknown event 'jump'"},
        {"mouse-moved 10", "missing y"},
        {"mouse-moved 10 20 30", "unexpected '30' at the end"},
        {"mouse-moved 10 x", "y 'x' is not a number"},
        {"mouse-moved 12x 3", "x '12x' is not a number"},
        {"key-pressed twelve -", "key code 'twelve' is not a number"},
        {"wheel-scrolled vertical much 1 2", "delta 'much' is not a number"},
        {"mouse-moved 99999999999 1", "x '99999999999' is out of range"},
        {"key-pressed 97", "missing modifiers"},
        {"key-pressed 200 -", "key code 200 names no key"},
        {"key-pressed 97 q", "modifiers 'q' are not '-' or letters of acsm"},
        {"mouse-pressed thumb 1 2", "unknown button 'thumb'"},
        {"joystick-pressed 8 0", "joystick '8' is out of range"},
        {"joystick-pressed 0 32", "button '32' is out of range"},
        {"joystick-moved 0 w 1", "unknown axis 'w'"},
        {"joystick-moved 0 x 101", "position '101' is out of range"},
        {"joystick-moved 0 x nan", "position 'nan' is out of range"},
        {"text 1114112", "character '1114112' is out of range"},
        {"resized 0 10", "width '0' is out of range"},
        {"sensor-changed compass 1 2 3", "unknown sensor 'compass'"},
    };
    for (const auto& c : cases) {
        std::optional<InputEvent> event;
        std::string problem;
        EXPECT_FALSE(Text::Parse(c.line, event, problem)) << c.line;
        // Text::Parse gives the bare message; InputRecording adds "line N: " in front of it.
        EXPECT_EQ(problem, c.problem) << c.line;
    }
}

TEST(InputRecordingTest, ReadsFramesEventsAndTheEnd)
{
    InputRecording recording;
    std::string problem;
    // A comment before the header, a blank line, a CRLF line end and an indented comment all
    // become no entries; frame 3 holds two events, so a frame number may repeat.
    ASSERT_TRUE(recording.Parse("# made by hand\ntarn-input 1\n\n3 mouse-moved 1 2\r\n3 key-pressed 97 -\n"
                                "  # a comment\n9 closed\nend 9\n",
                                problem))
        << problem;
    ASSERT_EQ(recording.entries.size(), 3u);
    EXPECT_EQ(recording.entries[0].frame, 3);
    EXPECT_EQ(recording.entries[1].event.kind, InputEventKind::KeyPressed);
    EXPECT_EQ(recording.entries[2].frame, 9);
    EXPECT_EQ(recording.endFrame, 9);

    // Parsing again replaces what the previous parse left; without an end line endFrame is -1.
    ASSERT_TRUE(recording.Parse("tarn-input 1\n", problem));
    EXPECT_TRUE(recording.entries.empty());
    EXPECT_EQ(recording.endFrame, -1);
}

// Events of the kinds older recordings hold are left out, and their frames
// still count: a recording is no more readable with them than without.
TEST(InputRecordingTest, OlderKindsAreLeftOutButTheirFramesCount)
{
    InputRecording recording;
    std::string problem;
    // wheel-moved and touch-began are dropped, but the touch event's frame 4 still counts, so "end
    // 4" is accepted although the last kept entry is on frame 2.
    ASSERT_TRUE(recording.Parse("tarn-input 1\n2 wheel-moved 1 5 5\n2 wheel-scrolled vertical 1 5 5\n"
                                "4 touch-began 0 1 1\nend 4\n",
                                problem))
        << problem;
    ASSERT_EQ(recording.entries.size(), 1u);
    EXPECT_EQ(recording.entries[0].event.kind, InputEventKind::WheelScrolled);
    EXPECT_EQ(recording.endFrame, 4);

    EXPECT_FALSE(recording.Parse("tarn-input 1\n5 touch-ended 0 1 1\n3 mouse-left\n", problem));
    EXPECT_EQ(problem, "line 3: frame 3 comes after frame 5");
    // Likewise an end line before a dropped event's frame is refused.
    EXPECT_FALSE(recording.Parse("tarn-input 1\n5 sensor-changed gravity 1 2 3\nend 4\n", problem));
    EXPECT_EQ(problem, "line 3: the recording ends at frame 4, before its last event");
}

TEST(InputRecordingTest, MalformedFilesAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "line 1: the file is empty, it does not start with 'tarn-input 1'"},
        {"\x89PNG\r\n\x1a\n", "line 1: the file does not start with 'tarn-input 1'"},
        {"tarn-input 2\n", "line 1: the file does not start with 'tarn-input 1'"},
        {"tarn-input 1\n1 mouse-moved 1 2\nx key-pressed 97 -\n",
         "line 3: 'x key-pressed 97 -' does not start with a frame number of 1 or more"},
        {"tarn-input 1\n0 mouse-left\n", "line 2: '0 mouse-left' does not start with a frame number of 1 or more"},
        {"tarn-input 1\n5 mouse-left\n4 mouse-left\n", "line 3: frame 4 comes after frame 5"},
        {"tarn-input 1\n5 mouse-moved 1\n", "line 2: missing y"},
        {"tarn-input 1\n5\n", "line 2: no event"},
        {"tarn-input 1\nend 3\n4 mouse-left\n", "line 3: '4 mouse-left' after the end line"},
        {"tarn-input 1\n5 mouse-left\nend 4\n", "line 3: the recording ends at frame 4, before its last event"},
        {"tarn-input 1\nend\n", "line 2: 'end' does not start with a frame number of 1 or more"},
        {"tarn-input 1\nend 3 4\n", "line 2: the end line needs one frame number of 0 or more"},
    };
    for (const auto& c : cases) {
        InputRecording recording;
        std::string problem;
        EXPECT_FALSE(recording.Parse(c.text, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        // A refused parse leaves no entries behind.
        EXPECT_TRUE(recording.entries.empty());
    }
}

// The header is looked for in the first bytes of a file only: a start that
// is cut short decides only once it cannot become the header any more.
TEST(InputRecordingTest, HeaderIsCheckedFromTheStartAlone)
{
    // complete says whether start is the whole file. Comments, blank lines, leading spaces and
    // CRLF may come before the header. A cut start that could still become the header fails with
    // the count of bytes seen, since 'tarn-input 1' could yet go on as 'tarn-input 12'; one
    // already different fails with its line, and a complete file of only comments counts as empty.
    const struct {
        std::string start;
        bool complete;
        const char* problem;  // nullptr: it is a recording
    } cases[] = {
        {"tarn-input 1\n", false, nullptr},
        {"tarn-input 1", true, nullptr},
        {"# by hand\n\n  tarn-input 1\r\n1 mouse-le", false, nullptr},
        {"tarn-input 1", false, "the file does not start with 'tarn-input 1' within its first 12 bytes"},
        {"# a long comment", false, "the file does not start with 'tarn-input 1' within its first 16 bytes"},
        {"", true, "line 1: the file is empty, it does not start with 'tarn-input 1'"},
        {"\n# only a comment\n", true, "line 1: the file is empty, it does not start with 'tarn-input 1'"},
        {"\ntarn-input 2\n", false, "line 2: the file does not start with 'tarn-input 1'"},
        // Cut short, yet already something else: zeros, a script, random bytes.
        {std::string(100, '\0'), false, "line 1: the file does not start with 'tarn-input 1'"},
        {"#!/usr/bin/env tarn\nfunction Init() end", false, "line 2: the file does not start with 'tarn-input 1'"},
        {"tarn-input 12", false, "line 1: the file does not start with 'tarn-input 1'"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // CheckHeader is static: it needs no recording, only the first bytes of a file.
        EXPECT_EQ(InputRecording::CheckHeader(c.start, c.complete, problem), c.problem == nullptr) << c.start;
        if (c.problem) {
            EXPECT_EQ(problem, c.problem) << c.start;
        }
    }
}

// The recorder writes onto nothing but a new file, an empty one or a
// recording; a named pipe is refused at once, never waited on.
TEST(InputRecorderTest, WritesOnlyOverRecordings)
{
    TempFolder folder;
    folder.Write("old.input", "# kept by hand\ntarn-input 1\n3 mouse-left\n");
    folder.Write("empty.input", "");
    folder.Write("main.lua", "function Init() end");
    // mkfifo needs a POSIX system; the pipe gets mode 0600.
    ASSERT_EQ(mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);
    // old.input has a comment before its header and is still taken as a recording. The last case's
    // problem is the system's text for a missing folder.
    const struct {
        const char* name;
        const char* problem;  // nullptr: written
    } cases[] = {
        {"new.input", nullptr},
        {"old.input", nullptr},
        {"empty.input", nullptr},
        {"main.lua", "it exists and is not a recording, so it is left as it is"},
        {"pipe", "it is not a regular file"},
        {".", "it is a folder"},
        {"no/such/folder/r.input", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string path = (folder.Path() / c.name).string();
        // (Reading the pipe would wait for a writer.)
        const std::string before = std::filesystem::is_regular_file(path) ? ReadWholeFile(path) : "";
        Tarn::InputRecorder recorder;
        std::string problem;
        ASSERT_EQ(recorder.Open(path, problem), c.problem == nullptr) << c.name << ": " << problem;
        if (c.problem) {
            EXPECT_EQ(problem, c.problem) << c.name;
            // A refused path must keep its bytes; paths that were no regular file read as empty
            // and are not compared.
            if (!before.empty()) {
                EXPECT_EQ(ReadWholeFile(path), before) << c.name;
            }
            continue;
        }
        InputEvent moved;
        moved.kind = InputEventKind::MouseMoved;
        moved.x = 5;
        moved.y = -7;
        recorder.Write(2, moved);
        // Each frame's lines are on disk when it ends.
        recorder.EndFrame();
        // Over old.input the file starts afresh: its comment and its event are gone.
        EXPECT_EQ(ReadWholeFile(path), "tarn-input 1\n2 mouse-moved 5 -7\n") << c.name;
        recorder.Write(4, moved);
        // Finish writes the end line for the frame it is given.
        EXPECT_TRUE(recorder.Finish(4));
        EXPECT_EQ(ReadWholeFile(path), "tarn-input 1\n2 mouse-moved 5 -7\n4 mouse-moved 5 -7\nend 4\n") << c.name;
    }
}

}  // namespace
