#include "StrippedProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace Tarn::Pack {

namespace fs = std::filesystem;

namespace {

// Runs strip on input, writing output; why it failed, or "".
std::string Strip(const fs::path& input, const fs::path& output)
{
    std::string program = "strip";
    std::string outputOption = "-o";
    std::string outputPath = output.string();
    // Absolute, so that no name is taken for an option.
    std::string inputPath = fs::absolute(input).string();
    char* const argv[] = {program.data(), outputOption.data(), outputPath.data(), inputPath.data(), nullptr};
    pid_t child = -1;
    if (const int error = ::posix_spawnp(&child, "strip", nullptr, nullptr, argv, environ); error != 0)
        return error == ENOENT ? "strip (binutils) is not installed"
                               : "cannot run strip: " + std::string(std::strerror(error));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "strip could not strip " + input.string();
    return "";
}

}  // namespace

StrippedProgram::StrippedProgram(const fs::path& program)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "tarn-pack-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        problem = "cannot make a temporary folder to strip in";
        return;
    }
    folder = pattern;
    // strip writes the program anew from its sections, which leaves out a
    // game appended to it (and Fuse would leave it out if it did not).
    problem = Strip(program, folder / "stripped");
    if (problem.empty()) stripped = folder / "stripped";
}

StrippedProgram::~StrippedProgram()
{
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
}

}  // namespace Tarn::Pack
