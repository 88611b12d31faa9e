/*
 * Owns one read-only descriptor and the size of the regular file it opened. Reads use pread at
 * absolute offsets, so const readers share the descriptor without moving a file position.
 */
#include "IO/DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Tarn {

DiskFile::DiskFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat info {};
    // Directories, pipes and other non-regular files are closed here, so only a regular file's
    // st_size becomes size.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) Close();
    if (fd >= 0) size = static_cast<std::uint64_t>(info.st_size);
}

DiskFile::DiskFile(DiskFile&& other) noexcept : fd(std::exchange(other.fd, -1)), size(std::exchange(other.size, 0)) {}

DiskFile& DiskFile::operator=(DiskFile&& other) noexcept
{
    // Without this check, self-assignment would close the very descriptor it then keeps.
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

std::size_t DiskFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const
{
    std::size_t done = 0;
    // pread may return fewer bytes than asked. The loop retries on EINTR and stops at end of file
    // or on an error, returning the bytes that arrived.
    while (fd >= 0 && done < count) {
        const ssize_t got =
            ::pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void DiskFile::Close()
{
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = 0;
}

}  // namespace Tarn
