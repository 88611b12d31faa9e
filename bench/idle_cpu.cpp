// The CPU an idle game takes, as the player's machine sees it: an empty game
// (no drawing, nothing to update) run for a few seconds by the real `tarn`
// program, by `tarn --unpaced` (frames as fast as they come, as before the
// loop gave idle time back) and by LOVE 11 on its stock loop (which sleeps
// 1 ms after every frame), vertical sync off (under Xvfb it does nothing
// anyway). Each program's user and system CPU time, from the kernel's
// account of the finished child, over its wall time, is its share of one
// core. Rounds alternate the programs, so a noisy machine touches all alike;
// each figure is the median over the rounds, and the ratios compare figures
// of this same run.
//
// A second table times a run of a set number of frames (--frames N), which
// is never held, against the same run with --unpaced: the ratio stays 1.
//
// Needs an X server. Usage: bench_idle_cpu [--seconds S] [--rounds N] [--frames N]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string benchDir = TARN_BENCH_DIR;

struct Run {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long frames = 0;  // as the game reported it
    bool ok = false;
};

// Runs the program to its end, its output into a pipe; the frame count comes
// from its "frames N" line.
Run RunProgram(const std::vector<std::string>& arguments)
{
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(out[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    const std::size_t at = text.find("frames ");
    if (at != std::string::npos) run.frames = std::strtol(text.c_str() + at + 7, nullptr, 10);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.frames > 0;
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 3;
    int rounds = 3;
    int frames = 3000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    }
    const bool haveLove = std::system("command -v love > /dev/null 2>&1") == 0;
    if (!haveLove) std::printf("(LOVE not installed: apt-get install love)\n");
    setenv("BENCH_SECONDS", std::to_string(seconds).c_str(), 1);
    const std::string tarnGame = benchDir + "/idle/tarn";

    struct Program {
        const char* name;
        std::vector<std::string> command;
        std::vector<double> cpu, fps;
    };
    std::vector<Program> programs = {
        {"tarn", {TARN_BINARY, tarnGame}, {}, {}},
        {"tarn --unpaced", {TARN_BINARY, "--unpaced", tarnGame}, {}, {}},
    };
    if (haveLove) programs.push_back({"LOVE", {"love", benchDir + "/idle/love"}, {}, {}});
    for (int round = 0; round < rounds; ++round)
        for (Program& program : programs) {
            const Run run = RunProgram(program.command);
            if (!run.ok) continue;
            program.cpu.push_back(100 * run.cpuSeconds / run.wallSeconds);
            program.fps.push_back(run.frames / seconds);
        }
    std::printf("an empty game for %.1f s, median of %d interleaved rounds (CPU: %% of one core)\n", seconds, rounds);
    std::printf("%-16s %8s %10s %10s\n", "program", "CPU %", "frames/s", "CPU/LOVE");
    const double love = haveLove ? Median(programs.back().cpu) : -1;
    for (const Program& program : programs) {
        const double cpu = Median(program.cpu);
        std::printf("%-16s %8.1f %10.0f", program.name, cpu, Median(program.fps));
        if (love > 0 && cpu >= 0)
            std::printf(" %10.2f\n", cpu / love);
        else
            std::printf(" %10s\n", "-");
    }

    // A run of a set number of frames is not held: as fast as unpaced.
    std::vector<double> limited, unpaced;
    const std::string count = std::to_string(frames);
    setenv("BENCH_SECONDS", "1e9", 1);
    for (int round = 0; round < rounds; ++round) {
        const Run a = RunProgram({TARN_BINARY, "--frames", count, tarnGame});
        const Run b = RunProgram({TARN_BINARY, "--frames", count, "--unpaced", tarnGame});
        if (a.wallSeconds > 0) limited.push_back(a.wallSeconds);
        if (b.wallSeconds > 0) unpaced.push_back(b.wallSeconds);
    }
    std::printf("\n--frames %d, whole process, median of %d rounds\n", frames, rounds);
    std::printf("%-26s %8.3f s\n%-26s %8.3f s\n%-26s %8.2f\n", "tarn --frames", Median(limited),
                "tarn --frames --unpaced", Median(unpaced), "ratio", Median(limited) / Median(unpaced));
    return 0;
}
