#pragma once
// Runs the real tarn binary (or another of ours) and collects what it wrote and how it ended.

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct TarnResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    std::string out;
    std::string err;
};

// arguments: after the program name. environment: a value replaces the
// variable, an empty value removes it. A run past 60 seconds is killed.
TarnResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = ".",
                      const std::map<std::string, std::string>& environment = {});

#ifdef TARN_BINARY
// The tarn the test program was built with.
inline TarnResult RunTarn(const std::vector<std::string>& arguments, const std::string& workingFolder = ".",
                          const std::map<std::string, std::string>& environment = {})
{
    return RunProgram(TARN_BINARY, arguments, workingFolder, environment);
}
#endif

// Starts program with the arguments in workingFolder, its standard output and
// error written to the files outPath and errPath, its input from /dev/null;
// environment as for RunProgram. Returns the child's process id.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, const std::map<std::string, std::string>& environment,
                   const std::string& outPath, const std::string& errPath);
