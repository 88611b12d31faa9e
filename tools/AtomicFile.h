#pragma once
// How tarn-pack writes its outputs: each file whole or not at all, and never
// in place of anything but a regular file.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Tarn::Pack {

// A file written under a temporary name beside its destination and renamed
// into place by Commit; removed if never committed. Failures throw PackError.
class AtomicFile {
public:
    // mode: the permissions before the umask applies.
    explicit AtomicFile(const std::filesystem::path& destination, mode_t mode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* bytes, std::size_t size);
    void WriteAt(const std::string& bytes, off_t offset);
    void Commit();

private:
    [[noreturn]] void Fail() const;

    std::filesystem::path destination;
    std::string temporary;
    int fd = -1;
};

// Appends the first `limit` bytes of the file at path (all of it when it is
// shorter); returns how many were written.
std::uint64_t CopyFile(AtomicFile& out, const std::filesystem::path& path, std::uint64_t limit = UINT64_MAX);

// 'text', as messages name files.
std::string Quote(const std::string& text);

}  // namespace Tarn::Pack
