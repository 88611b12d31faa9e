#pragma once
// A read-only descriptor on a regular disk file, closed with the object.
// Reads name their offset, so no shared position can be left behind by a
// failed read.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarn {

class DiskFile {
public:
    DiskFile() = default;
    // Which file on which device, and when it last changed: two descriptors
    // on the same unchanged file compare equal.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };

    // Not open when the path cannot be opened, is not a regular file (a
    // named pipe or a device included; opening never waits) or holds a zero byte.
    explicit DiskFile(const std::string& path);
    ~DiskFile() { Close(); }
    DiskFile(DiskFile&& other) noexcept;
    DiskFile& operator=(DiskFile&& other) noexcept;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    std::uint64_t Size() const { return size; }
    // Zero for a file that is not open.
    Identity GetIdentity() const { return identity; }
    // Reads up to `count` bytes at `offset`; returns how many were read.
    std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const;
    void Close();

private:
    int fd = -1;
    std::uint64_t size = 0;
    Identity identity;
};

}  // namespace Tarn
