#include "Support/LiveProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr auto pollInterval = std::chrono::milliseconds(5);

}  // namespace

LiveProcess::LiveProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::map<std::string, std::string>& environment)
{
    const std::string outPath = (capture.Path() / "out").string();
    const std::string errPath = (capture.Path() / "err").string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    child = fork();
    if (child == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        if (chdir(workingFolder.c_str()) != 0) _exit(126);
        dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        dup2(open("/dev/null", O_RDONLY), 0);
        std::vector<char*> pointers;
        for (auto& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

LiveProcess::~LiveProcess()
{
    // Asked first, so that a server can remove its lock and socket files.
    if (Running()) kill(child, SIGTERM);
    Wait(std::chrono::seconds(10));
}

std::string LiveProcess::Out() const { return ReadWhole(capture.Path() / "out"); }

std::string LiveProcess::Err() const { return ReadWhole(capture.Path() / "err"); }

bool LiveProcess::Running()
{
    if (child <= 0) return false;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) return true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    child = -1;
    return false;
}

bool LiveProcess::WaitForOutput(const std::function<bool(const std::string&)>& condition,
                                std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Read after checking that it runs, so output written just before the end still counts.
        const bool running = Running();
        if (condition(Out())) return true;
        if (!running || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

int LiveProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) {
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
