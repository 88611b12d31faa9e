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

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

struct InputRecording {
    struct Entry {
        int frame = 0;
        InputEvent event;
    };

    std::vector<Entry> entries;  // in frame order
    int endFrame = -1;           // -1: the file has no end line

    // Reads a recording. False, with the line number and what is wrong in
    // problem, for a missing header, a malformed line, frames that go back,
    // or anything after the end line; nothing is kept then. Lines of the
    // kinds no window reports any more are checked, then left out.
    bool Parse(std::string_view text, std::string& problem);
    // The same for a file; a file that cannot be read is a problem too.
    bool Load(const std::string& path, std::string& problem);
};

// Writes a recording as the game runs. Every line is complete when the
// frame that wrote it ends, so a run that ends badly keeps what it played.
class InputRecorder {
public:
    // Creates (or empties) the file; false, with the reason in problem, when
    // it cannot be written.
    bool Open(const std::string& path, std::string& problem);
    void Write(int frame, const InputEvent& event);
    // Ends every line written so far.
    void EndFrame();
    // Writes the end line and closes the file; false when any write failed.
    bool Finish(int lastFrame);

private:
    std::ofstream file;
    bool pending = false;  // lines not yet flushed
};

}  // namespace Tarn
