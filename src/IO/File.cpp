/*
 * Loads a whole disk file into a File. LoadFromDisk opens the file read-only, requires a regular
 * file of at most INT32_MAX bytes and reads it in full with ReadAll. FileDescriptor closes the
 * descriptor on every return.
 */
#include "IO/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace Tarn {

namespace {

// Closes the descriptor on every path out of LoadFromDisk.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

bool ReadAll(int fd, std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        // A zero return means end of file before size bytes, for example when the file shrank
        // after fstat. Both that case and an error fail the load.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool File::LoadFromDisk(const std::string& path)
{
    // name is set even when the load then fails.
    name = path;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size > INT32_MAX) return false;

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    if (!ReadAll(file.Get(), bytes.data(), bytes.size())) return false;
    // data changes only after a full read, so a failed load keeps the previous bytes.
    data = std::move(bytes);
    return true;
}

}  // namespace Tarn
