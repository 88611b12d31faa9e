#pragma once
// A program running beside the test: its output can be read while it runs,
// it is waited for with a deadline, and it is ended (SIGTERM, then SIGKILL)
// if still running when the object goes away.

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

class LiveProcess {
public:
    // arguments and environment as for RunProgram (TarnProcess.h).
    LiveProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workingFolder = ".", const std::map<std::string, std::string>& environment = {});
    ~LiveProcess();
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    // What it has written so far.
    std::string Out() const;
    std::string Err() const;

    // Polls the standard output until condition holds for it; false when the
    // deadline passes or the program ends first.
    bool WaitForOutput(const std::function<bool(const std::string&)>& condition, std::chrono::milliseconds timeout);
    // The same for the standard error stream.
    bool WaitForError(const std::function<bool(const std::string&)>& condition, std::chrono::milliseconds timeout);

    // Waits for the end; kills the program when the deadline passes. The exit
    // code, or -1 when it was killed or died of a signal.
    int Wait(std::chrono::milliseconds timeout);

    bool Running();

private:
    // Polls the captured stream ("out" or "err").
    bool WaitForFile(const std::string& stream, const std::function<bool(const std::string&)>& condition,
                     std::chrono::milliseconds timeout);

    TempFolder capture;
    pid_t child = -1;
    int exitCode = -1;
};
