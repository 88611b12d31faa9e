#pragma once
// A copy of a program without its symbol table and debugging sections, for
// `tarn-pack fuse`: a program built with debugging information is about four
// times the size of what runs. binutils' strip does the work, in a temporary
// folder that goes with the object.

#include <filesystem>
#include <string>

namespace Tarn::Pack {

class StrippedProgram {
public:
    // Writes the stripped copy (a game appended to the program is left
    // out). When that cannot be done (no strip on the PATH, a
    // program strip does not know), Path() is empty and Problem() says why.
    explicit StrippedProgram(const std::filesystem::path& program);
    ~StrippedProgram();
    StrippedProgram(const StrippedProgram&) = delete;
    StrippedProgram& operator=(const StrippedProgram&) = delete;

    const std::filesystem::path& Path() const { return stripped; }
    const std::string& Problem() const { return problem; }

private:
    std::filesystem::path folder;
    std::filesystem::path stripped;
    std::string problem;
};

}  // namespace Tarn::Pack
