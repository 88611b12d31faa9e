// libFuzzer target: arbitrary bytes as an input recording. Refusing is fine;
// crashing is not, nor is a recording that does not write back as itself
// (frames in order, every event with a text form that reads back equal), nor
// a header check of the file's first bytes that refuses a recording the
// whole text makes.

#include "InputEventText.h"
#include "InputRecording.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Tarn::InputRecording;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputRecording recording;
    std::string problem;
    if (!recording.Parse(text, problem)) {
        if (problem.empty()) __builtin_trap();
        return 0;
    }

    std::string again = "tarn-input 1\n";
    int lastFrame = 1;
    for (const InputRecording::Entry& entry : recording.entries) {
        if (entry.frame < lastFrame) __builtin_trap();
        lastFrame = entry.frame;
        again += std::to_string(entry.frame) + ' ' + Tarn::InputEventText::Format(entry.event) + '\n';
    }
    if (recording.endFrame >= 0) {
        if (recording.endFrame < lastFrame && !recording.entries.empty()) __builtin_trap();
        again += "end " + std::to_string(recording.endFrame) + '\n';
    }
    InputRecording reread;
    if (!reread.Parse(again, problem) || reread.endFrame != recording.endFrame ||
        reread.entries.size() != recording.entries.size())
        __builtin_trap();
    for (std::size_t i = 0; i < reread.entries.size(); ++i)
        if (reread.entries[i].frame != recording.entries[i].frame ||
            !(reread.entries[i].event == recording.entries[i].event))
            __builtin_trap();

    // Any start of the file, cut anywhere, is at worst undecided.
    const std::size_t cut = size == 0 ? 0 : data[size - 1] % (size + 1);
    if (!InputRecording::CheckHeader(text, true, problem)) __builtin_trap();
    if (!InputRecording::CheckHeader(text.substr(0, cut), false, problem) &&
        problem.find("within its first") == std::string::npos)
        __builtin_trap();
    return 0;
}
