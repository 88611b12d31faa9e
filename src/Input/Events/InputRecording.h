#pragma once
// Recorded input: every event the game received, with the frame it arrived
// in, as a small text file that `tarn --record` writes and `tarn --replay`
// reads back (docs/getting-started.md, "Testing your game"):
//
//   tarn-input 1
//   # lines starting with '#', and blank lines, are ignored
//   12 key-pressed 97 -
//   12 mouse-moved 120 45
//   15 key-released 97 -
//   end 90
//
// Frames count from 1 (the first frame of the game loop). Each event line is
// the frame, then one event as InputEventText writes it. The last line says
// in which frame the recording ended.

#include "InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

struct InputRecording {
    struct Entry {
        int frame = 0;
        InputEvent event;
    };

    // The largest recording file a replay reads: well over an hour of a
    // mouse moving without pause (a test's recording is minutes long), while
    // its events held in memory stay within a few hundred megabytes.
    static constexpr std::uint64_t largestFile = std::uint64_t{32} << 20;
    // How far into a file its header is looked for before anything else is
    // read: blank and comment lines may come first, up to this many bytes.
    static constexpr std::size_t headerWindow = std::size_t{64} << 10;

    std::vector<Entry> entries;  // in frame order
    int endFrame = -1;           // -1: the file has no end line

    // Reads a recording. False, with the line number and what is wrong in
    // problem, for a missing header, a malformed line, frames that go back,
    // or anything after the end line; nothing is kept then. Lines of the
    // kinds no window reports any more are checked, then left out.
    bool Parse(std::string_view text, std::string& problem);

    // Whether start, the first bytes of a file (all of it when complete),
    // begins as a recording: with the header, after nothing but blank and
    // comment lines. False, with the problem as Parse words it, otherwise;
    // a start cut before its header is not a recording either.
    static bool CheckHeader(std::string_view start, bool complete, std::string& problem);
};

// Writes a recording as the game runs. Every line is complete when the
// frame that wrote it ends, so a run that ends badly keeps what it played.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file, or empties one that holds nothing or a recording
    // (a game's script or anything else is never replaced). False, with the
    // reason in problem, when it cannot be written, is not a regular file
    // (opening never waits on a named pipe), or holds something else.
    bool Open(const std::string& path, std::string& problem);
    void Write(int frame, const InputEvent& event);
    // Ends every line written so far.
    void EndFrame();
    // Writes the end line and closes the file; false when any write failed.
    bool Finish(int lastFrame);

private:
    void Close();

    int fd = -1;
    std::string pending;  // lines not yet written
    bool failed = false;  // a write went wrong
};

}  // namespace Tarn
