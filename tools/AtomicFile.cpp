/*
 * Writes each output under a temporary name made by mkstemp beside its destination, and moves it
 * over the destination only in Commit, after fsync and close. Until then the destructor closes and
 * unlinks the temporary, so a PackError thrown anywhere leaves any old destination as it was.
 * Write loops until every byte is out, WriteAt patches bytes at an offset without moving the write
 * position, and CopyFile streams another file through Write in 64 KiB chunks, up to a limit.
 */
#include "AtomicFile.h"

#include "Packer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace Tarn::Pack {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

AtomicFile::AtomicFile(const fs::path& destination, mode_t mode) : destination(destination)
{
    // Renaming over a named pipe, a device or a folder would replace the
    // node itself (as root, even /dev/null): only regular files are replaced.
    struct stat existing {};
    // A failing stat (most often: nothing there yet) lets the write go on; only an existing node
    // that is not a regular file is refused.
    if (::stat(destination.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw PackError("cannot write " + Quote(destination.string()) + ": it exists and is not a regular file");
    std::string pattern = destination.string() + ".tmp-XXXXXX";
    // mkstemp overwrites the six X's in pattern in place and creates the file with mode 0600, so
    // pattern is the real name only after this call.
    fd = mkstemp(pattern.data());
    if (fd < 0) throw PackError("cannot write " + Quote(destination.string()) + ": " + std::strerror(errno));
    temporary = pattern;
    // The umask can only be read by setting it, so it is set to 0 and put back; with 0777 and a
    // umask of 022 the file gets 0755, as open would give.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, mode & ~mask);
}

AtomicFile::~AtomicFile()
{
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
}

void AtomicFile::Write(const void* bytes, std::size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        // An interrupted write is retried; a write of 0 bytes would never make progress, so it
        // counts as a failure.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) Fail();
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void AtomicFile::WriteAt(const std::string& bytes, off_t offset)
{
    // A short pwrite is a failure here, not retried.
    if (::pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) Fail();
}

void AtomicFile::Commit()
{
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        // Cleared before Fail so the destructor does not close the descriptor a second time;
        // temporary stays set, so the destructor still unlinks it.
        fd = -1;
        Fail();
    }
    fd = -1;
    if (::rename(temporary.c_str(), destination.c_str()) != 0) Fail();
    // After the rename the temporary name no longer exists, and clearing it keeps the destructor
    // from unlinking that name.
    temporary.clear();
}

void AtomicFile::Fail() const
{
    throw PackError("cannot write " + Quote(destination.string()) + ": " + std::strerror(errno));
}

std::uint64_t CopyFile(AtomicFile& out, const fs::path& path, std::uint64_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError("cannot read " + Quote(path.string()));
    std::uint64_t copied = 0;
    std::vector<char> buffer(1 << 16);
    while (in && copied < limit) {
        // Each read asks for at most what is left under limit: with limit 100000 it reads 65536
        // bytes, then 34464, then stops.
        in.read(buffer.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(buffer.size(), limit - copied)));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        copied += got;
        out.Write(buffer.data(), got);
    }
    // End of file sets only eof and fail; bad marks a real read error.
    if (in.bad()) throw PackError("cannot read " + Quote(path.string()));
    return copied;
}

}  // namespace Tarn::Pack
