/*
 * Exposes the virtual file system, byte-wise path splitting and the game's saves to scripts as one
 * module. File calls go straight to the Filesystem singleton, and save calls go to the SaveFolder
 * member. Each save call passes in an empty problem string and prints it through Report, so a
 * failure prints one line on std::cerr while the call still returns its own result. The
 * constructor records how many archives exist; Reset trims the file system back to that count,
 * which drops only the archives added after the module was made.
 */
#include "IO.h"

#include "ArchiveFormat.h"
#include "Filesystem.h"
#include "Warnings.h"

#include <iostream>

namespace Tarn {

namespace {

// Text before the last mark, or the whole path when there is none: "maps/a/b.txt" with '/' gives
// "maps/a".
std::string Before(const std::string& path, char mark)
{
    const std::size_t at = path.rfind(mark);
    return at == std::string::npos ? path : path.substr(0, at);
}

// One line on std::cerr when a save operation says why it failed.
void Report(const char* action, std::string_view name, const std::string& problem)
{
    // An empty problem means the call succeeded, so success prints nothing.
    if (!problem.empty()) std::cerr << "Cannot " << action << " the save " << name << ": " << problem << std::endl;
}

}  // namespace

// startArchives is read once, here, so the module must be built after the game's own archives are
// added and before any script adds one.
IO::IO(std::string_view gameName)
    : saves(SaveFolder::UserRoot(), gameName), startArchives(Filesystem::Instance().GetArchiveCount())
{
}

void IO::Reset() { Filesystem::Instance().KeepArchives(startArchives); }

bool IO::Exists(const std::string& path) const { return Filesystem::Instance().Exists(path); }

void IO::AddArchive(const std::string& path) { Filesystem::Instance().AddArchive(path); }

std::vector<std::string> IO::GetFolders(const std::string& path) const
{
    return Filesystem::Instance().GetFolders(path);
}

std::vector<std::string> IO::GetFiles(const std::string& path) const { return Filesystem::Instance().GetFiles(path); }

// Uses the last '.' in the whole path: "maps/level.1.txt" gives "maps/level.1".
std::string IO::GetName(const std::string& path) const { return Before(path, '.'); }

std::string IO::GetExtension(const std::string& path) const
{
    const std::size_t dot = path.rfind('.');
    // "pack.tar.gz" gives "gz"; "README" has no dot and comes back whole.
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::string IO::GetFolder(const std::string& path) const { return Before(path, '/'); }

std::optional<std::string> IO::ReadFile(const std::string& path) const
{
    const File file = Filesystem::Instance().Open(path);
    // The warning is raised only when nothing was found; a folder entry found in an archive
    // returns nullopt on the next line with no warning.
    if (!file.IsFound()) Warnings::MissingFile("ReadFile", path);
    if (!file.IsFound() || ArchiveFormat::IsFolderName(file.name)) return std::nullopt;
    // Every byte is copied as it is, zero bytes included, so the string's size equals the file's
    // size.
    return std::string(file.data.begin(), file.data.end());
}

void IO::SetIdentity(std::string_view name) { saves.SetIdentity(name); }

std::string IO::GetSaveFolder() const { return saves.GetPath().string(); }

bool IO::WriteSave(std::string_view name, std::string_view data)
{
    std::string problem;
    const bool written = saves.Write(name, data, problem);
    Report("write", name, problem);
    return written;
}

std::optional<std::string> IO::ReadSave(std::string_view name) const
{
    std::string problem;
    std::optional<std::string> bytes = saves.Read(name, problem);
    Report("read", name, problem);
    return bytes;
}

bool IO::RemoveSave(std::string_view name)
{
    std::string problem;
    const bool removed = saves.Remove(name, problem);
    Report("remove", name, problem);
    return removed;
}

std::vector<std::string> IO::GetSaves() const { return saves.List(); }

}  // namespace Tarn
