#pragma once
// The input files a run names (--record, --replay), checked before the game
// starts.

#include "RunOptions.h"

#include <string>

namespace Tarn {

// Reads the replay file into options.replay, and makes the recording's path
// absolute (the game may run in another folder) after checking it can be
// written. False, with the reason in problem, when either file cannot be used.
bool OpenInputFiles(RunOptions& options, std::string& problem);

}  // namespace Tarn
