#include "InputFiles.h"

#include "InputRecording.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace Tarn {

bool OpenInputFiles(RunOptions& options, std::string& problem)
{
    if (!options.replayFile.empty()) {
        auto replay = std::make_shared<InputRecording>();
        std::string wrong;
        if (!replay->Load(options.replayFile, wrong)) {
            problem = "cannot replay " + options.replayFile + ": " + wrong;
            return false;
        }
        options.replay = std::move(replay);
    }
    if (!options.recordFile.empty()) {
        InputRecorder probe;
        std::string wrong;
        if (!probe.Open(options.recordFile, wrong)) {
            problem = "cannot record into " + options.recordFile + ": " + wrong;
            return false;
        }
        std::error_code error;
        options.recordFile = std::filesystem::absolute(options.recordFile, error).string();
    }
    return true;
}

}  // namespace Tarn
