#include "DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Tarn {

DiskFile::DiskFile(const std::string& path)
{
    // A zero byte would cut the path short and name another file.
    if (path.find('\0') != std::string::npos) return;
    // Opening a named pipe for reading would wait for a writer: open without
    // blocking, then keep only regular files (where the flag changes nothing).
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) Close();
    if (fd < 0) return;
    size = static_cast<std::uint64_t>(info.st_size);
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

DiskFile::DiskFile(DiskFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), size(std::exchange(other.size, 0)), identity(std::exchange(other.identity, {}))
{
}

DiskFile& DiskFile::operator=(DiskFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        size = std::exchange(other.size, 0);
        identity = std::exchange(other.identity, {});
    }
    return *this;
}

std::size_t DiskFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const
{
    std::size_t done = 0;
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
    identity = {};
}

}  // namespace Tarn
