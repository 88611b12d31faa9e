#include "SaveFolder.h"

#include "Exceptions.h"
#include "File.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace Tarn {

namespace fs = std::filesystem;

namespace {

// Leaves room for the temporary file's longer name within the usual 255-byte
// limit of a file name.
constexpr std::size_t maxNameLength = 200;

// Why the text cannot be one file name inside the folder, or nullptr.
const char* NameProblem(std::string_view name)
{
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string_view::npos) return "it contains a zero byte";
    if (name.find_first_of("/\\") != std::string_view::npos) return "it contains '/' or '\\'";
    if (name.front() == '.') return "it starts with '.'";
    if (name.size() > maxNameLength) return "it is longer than 200 bytes";
    return nullptr;
}

// The name as an error message can show it: control bytes as '?', cut short.
std::string Printable(std::string_view name)
{
    constexpr std::size_t shown = 60;
    std::string text;
    for (char c : name.substr(0, shown)) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (name.size() > shown) text += "...";
    return text;
}

void CheckName(std::string_view name, const char* what)
{
    if (const char* problem = NameProblem(name))
        throw TarnException(std::string("Bad ") + what + " \"" + Printable(name) + "\": " + problem, "IO/SaveFolder",
                            __LINE__);
}

// Makes a rename or removal in the folder durable. A file system that cannot
// flush folders has nothing more to offer, and the change itself is already
// made: a failure here is not reported.
void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates the folder and its missing parents, private to the user.
bool MakeFolders(const fs::path& folder, std::string& problem)
{
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            SyncFolder(partial.parent_path());
            continue;
        }
        // A folder that exists is fine, whatever mkdir answers: Emscripten's
        // file system says EINVAL, not EEXIST, for the root.
        const int error = errno;
        struct stat existing {};
        if (error == EEXIST || (::stat(partial.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))) continue;
        problem = "cannot make the folder " + partial.string() + ": " + std::strerror(error);
        return false;
    }
    return true;
}

// A hidden file beside the save that takes the new bytes; removed unless it
// was renamed over the save.
class PendingSave {
public:
    PendingSave(const fs::path& folder, std::string_view name)
        : path((folder / ("." + std::string(name) + ".tmp-XXXXXX")).string())
    {
        fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) path.clear();
    }
    ~PendingSave()
    {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
        errno = error;
    }
    PendingSave(const PendingSave&) = delete;
    PendingSave& operator=(const PendingSave&) = delete;

    bool IsOpen() const { return fd >= 0; }

    // Writes every byte and returns once they are on the disk; false, with
    // errno set, when they may not be.
    bool WriteDurably(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::fsync(fd) != 0) return false;
        // A close that fails may have lost the bytes on a network file system.
        const int closing = std::exchange(fd, -1);
        return ::close(closing) == 0;
    }

    // Puts the file in the destination's place in one step.
    bool MoveTo(const fs::path& destination)
    {
        if (::rename(path.c_str(), destination.c_str()) != 0) return false;
        path.clear();
        return true;
    }

private:
    std::string path;
    int fd = -1;
};

}  // namespace

SaveFolder::SaveFolder(fs::path root, std::string_view gameName)
    : root(std::move(root)), identity(IdentityFor(gameName))
{
}

fs::path SaveFolder::UserRoot()
{
    // Relative paths in these variables are invalid by the XDG rules.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return fs::path(data) / "tarn";
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
        home = variable;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::string buffer(16384, '\0');
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "tarn";
}

std::string SaveFolder::IdentityFor(std::string_view gameName)
{
    std::string name;
    for (char c : gameName) name += c == '/' || c == '\\' || c == '\0' ? '_' : c;
    name.erase(0, name.find_first_not_of('.'));
    if (name.size() > maxNameLength) name.resize(maxNameLength);
    return name.empty() ? "game" : name;
}

void SaveFolder::SetIdentity(std::string_view newIdentity)
{
    CheckName(newIdentity, "identity");
    identity = newIdentity;
}

fs::path SaveFolder::GetPath() const { return root.empty() ? fs::path() : root / identity; }

fs::path SaveFolder::PathOf(std::string_view name) const
{
    CheckName(name, "save name");
    return GetPath() / name;
}

bool SaveFolder::Write(std::string_view name, std::string_view bytes, std::string& problem)
{
    const fs::path path = PathOf(name);
    if (root.empty()) {
        problem = "no home folder to keep saves in (set HOME or XDG_DATA_HOME)";
        return false;
    }
    const fs::path folder = path.parent_path();
    if (!MakeFolders(folder, problem)) return false;
    PendingSave pending(folder, name);
    if (!pending.IsOpen() || !pending.WriteDurably(bytes) || !pending.MoveTo(path)) {
        problem = std::strerror(errno);
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> SaveFolder::Read(std::string_view name, std::string& problem) const
{
    const fs::path path = PathOf(name);
    if (root.empty()) return std::nullopt;
    File file;
    if (file.LoadFromDisk(path.string())) return std::string(file.data.begin(), file.data.end());
    std::error_code error;
    if (fs::exists(path, error)) problem = "it is not a readable file";
    return std::nullopt;
}

bool SaveFolder::Remove(std::string_view name, std::string& problem)
{
    const fs::path path = PathOf(name);
    if (root.empty()) return false;
    if (::unlink(path.c_str()) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) problem = std::strerror(errno);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

std::vector<std::string> SaveFolder::List() const
{
    std::vector<std::string> names;
    if (root.empty()) return names;
    std::error_code error;
    fs::directory_iterator it(GetPath(), error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // Hidden files are the temporary files of writes, never saves.
        if (NameProblem(name) == nullptr && it->is_regular_file(error)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Tarn
