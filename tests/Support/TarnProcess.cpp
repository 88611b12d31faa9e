/*
 * Runs a program in a forked child whose output and error go to files, then polls until it ends.
 * RunProgram captures into a TempFolder that lives only for the call, so both files are read
 * before it returns; a child still running after 60 seconds is killed and reported with exitCode
 * -1 and "[timed out]" appended to err.
 */
#include "Support/TarnProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Support/TempFolder.h"

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, const std::map<std::string, std::string>& environment,
                   const std::string& outPath, const std::string& errPath)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    const pid_t child = fork();
    if (child == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        // 126 marks a folder that could not be entered, apart from 127 for a failed execv.
        if (chdir(workingFolder.c_str()) != 0) _exit(126);
        dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        dup2(open("/dev/null", O_RDONLY), 0);
        std::vector<char*> pointers;
        for (auto& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        // execv does no PATH search, so program must be a path; _exit after a failed exec skips
        // the exit handlers and stream buffers the child copied from the parent.
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    return child;
}

TarnResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder, const std::map<std::string, std::string>& environment)
{
    TempFolder capture;
    const std::string outPath = (capture.Path() / "out").string();
    const std::string errPath = (capture.Path() / "err").string();
    const pid_t child = StartProgram(program, arguments, workingFolder, environment, outPath, errPath);

    TarnResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child so it does not linger as a zombie.
            waitpid(child, &status, 0);
            result.out = ReadWholeFile(outPath);
            result.err = ReadWholeFile(errPath) + "\n[timed out]";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}
