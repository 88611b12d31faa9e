#include "InputFiles.h"

#include "DiskFile.h"
#include "InputRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// Why the path cannot hold a recording, "" when it names a regular file or
// nothing yet. Links are followed: a link to a named pipe is a named pipe.
std::string KindProblem(const std::string& path)
{
    std::error_code error;
    switch (fs::status(path, error).type()) {
    case fs::file_type::directory:
        return "it is a folder";
    case fs::file_type::fifo:
        return "it is a named pipe, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block:
        return "it is a device, not a regular file";
    case fs::file_type::socket:
    case fs::file_type::unknown:
        return "it is not a regular file";
    default:
        return "";
    }
}

// Reads a replay file: its header first, then the rest only when the whole
// file is small enough for a recording. /dev/zero and its kind are refused
// before anything is read.
bool ReadRecording(const std::string& path, InputRecording& recording, std::string& problem)
{
    problem = KindProblem(path);
    if (!problem.empty()) return false;
    errno = 0;
    const DiskFile file(path);
    if (!file.IsOpen()) {
        // A file replaced meanwhile by one that is not a regular file leaves
        // errno at 0.
        problem = errno != 0 ? std::strerror(errno) : "it is not a regular file";
        return false;
    }
    std::string text(std::min<std::uint64_t>(file.Size(), InputRecording::headerWindow), '\0');
    text.resize(file.ReadAt(text.data(), text.size(), 0));
    if (!InputRecording::CheckHeader(text, text.size() == file.Size(), problem)) return false;
    if (file.Size() > InputRecording::largestFile) {
        problem = "it holds " + std::to_string(file.Size()) + " bytes, more than a recording may (" +
                  std::to_string(InputRecording::largestFile >> 20) + " MiB)";
        return false;
    }
    // What the file held when it was measured: a file that grows meanwhile
    // is read no further.
    text.resize(static_cast<std::size_t>(file.Size()));
    text.resize(file.ReadAt(text.data(), text.size(), 0));
    return recording.Parse(text, problem);
}

}  // namespace

bool OpenInputFiles(RunOptions& options, std::string& problem)
{
    if (!options.replayFile.empty()) {
        auto replay = std::make_shared<InputRecording>();
        std::string wrong;
        if (!ReadRecording(options.replayFile, *replay, wrong)) {
            problem = "cannot replay " + options.replayFile + ": " + wrong;
            return false;
        }
        options.replay = std::move(replay);
    }
    if (!options.recordFile.empty()) {
        std::string wrong = KindProblem(options.recordFile);
        InputRecorder probe;
        if (!wrong.empty() || !probe.Open(options.recordFile, wrong)) {
            problem = "cannot record into " + options.recordFile + ": " + wrong;
            return false;
        }
        std::error_code error;
        options.recordFile = fs::absolute(options.recordFile, error).string();
    }
    return true;
}

}  // namespace Tarn
