/*
 * Runs a child through StartProgram, with its standard output and error redirected to files in a
 * temporary folder that Out, Err and the WaitFor methods read whole. Running reaps the child with
 * a non-blocking waitpid, records its exit code and sets child to -1. Wait, WaitForFile and the
 * destructor check Running before signalling, so a reaped pid is never signalled. The waits poll
 * every 5 ms against a steady-clock deadline. The destructor sends SIGTERM and then gives Wait ten
 * seconds before SIGKILL.
 */
#include "Support/LiveProcess.h"

#include "Support/TarnProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr auto pollInterval = std::chrono::milliseconds(5);

}  // namespace

// capture is declared before child, so the folder exists when its paths are handed to
// StartProgram; swapping the members would break this.
LiveProcess::LiveProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::map<std::string, std::string>& environment)
    : child(StartProgram(program, arguments, workingFolder, environment, (capture.Path() / "out").string(),
                         (capture.Path() / "err").string()))
{
}

LiveProcess::~LiveProcess()
{
    // Asked first, so that a server can remove its lock and socket files.
    if (Running()) kill(child, SIGTERM);
    Wait(std::chrono::seconds(10));
}

std::string LiveProcess::Out() const { return ReadWholeFile((capture.Path() / "out").string()); }

std::string LiveProcess::Err() const { return ReadWholeFile((capture.Path() / "err").string()); }

bool LiveProcess::Running()
{
    // -1 marks a child already reaped, so nothing is waited on twice.
    if (child <= 0) return false;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) return true;
    // A death by signal has no exit status and is recorded as -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    child = -1;
    return false;
}

bool LiveProcess::WaitForOutput(const std::function<bool(const std::string&)>& condition,
                                std::chrono::milliseconds timeout)
{
    return WaitForFile("out", condition, timeout);
}

bool LiveProcess::WaitForError(const std::function<bool(const std::string&)>& condition,
                               std::chrono::milliseconds timeout)
{
    return WaitForFile("err", condition, timeout);
}

bool LiveProcess::WaitForFile(const std::string& stream, const std::function<bool(const std::string&)>& condition,
                              std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Read after checking that it runs, so output written just before the end still counts.
        const bool running = Running();
        if (condition(ReadWholeFile((capture.Path() / stream).string()))) return true;
        if (!running || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

int LiveProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking waitpid returns promptly and reaps the
            // child.
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
            exitCode = -1;
            break;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    return exitCode;
}
