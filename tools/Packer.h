#pragma once
// Creating, checking and unpacking Tarn archives, for the tarn-pack tool.
// Every failure is a PackError with a message for the user; nothing is left
// half-written (files are written to a temporary name, then renamed), and
// nothing but a regular file is ever replaced, never one being read.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tarn::Pack {

struct PackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CreateOptions {
    std::string signature = "TARN";  // or "PACK"
    bool folderEntries = false;      // also store an entry "name/" per folder
};

// Packs every file below folder, named by its path relative to folder with
// '/' separators, in byte order of the names: the same folder always gives
// the same bytes. The archive itself is skipped when it lies inside folder.
// Returns the number of entries written.
int Create(const std::filesystem::path& folder, const std::filesystem::path& archive, const CreateOptions& options);

// What is wrong with an archive; empty when every entry lies inside the file.
std::vector<std::string> Verify(const std::filesystem::path& archive);

// Throws PackError when output is one of the inputs (the same file, by any
// name): nothing may be written over what it is made from.
void CheckNotAnInput(const std::filesystem::path& output, std::initializer_list<std::filesystem::path> inputs);

// Writes a copy of the program with the archive appended and a trailer
// giving the archive's start, as an executable: started, it runs the game in
// the archive. A game already appended to the program is left out. The
// archive must be undamaged (Verify), and the output may be neither the
// archive nor the program. Returns the size of the output.
std::uint64_t Fuse(const std::filesystem::path& archive, const std::filesystem::path& program,
                   const std::filesystem::path& output);

// The tarn program installed beside this tool, or "" when there is none.
std::filesystem::path FindTarnBesideTool();

// Writes every entry below target. Refuses names that are absolute, contain
// a ".." component or would land outside target, existing files unless
// force is set, and the archive itself; those checks run before anything is
// written. Of entries with one name (as the engine looks names up) only the
// first, the one the engine reads, is written; a line on std::cerr names
// each one skipped. Returns the number of entries written.
int Extract(const std::filesystem::path& archive, const std::filesystem::path& target, bool force);

}  // namespace Tarn::Pack
