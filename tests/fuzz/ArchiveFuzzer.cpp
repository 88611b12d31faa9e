// libFuzzer target: arbitrary bytes as an archive file, then every reader
// operation and both listings of the file system over it.

#include "Archive.h"
#include "Filesystem.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const std::string& ArchivePath()
{
    static const std::string path = "/tmp/tarn-fuzz-" + std::to_string(getpid()) + ".pak";
    return path;
}

void Exercise(const Tarn::Filesystem& files, const std::string& name)
{
    // Names may happen to be disk paths; errors reading those are fine.
    try {
        files.Exists(name);
        files.Open(name);
        files.GetFiles(name);
        files.GetFolders(name);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::ostringstream quiet;  // "Invalid archive" lines
    std::cerr.rdbuf(quiet.rdbuf());
    quiet.str("");
    {
        std::ofstream out(ArchivePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    Tarn::Archive archive(ArchivePath());
    for (int i = -1; i <= archive.GetEntryCount(); ++i) {
        const std::string name(archive.GetEntryName(i));
        if (i >= 0 && i < archive.GetEntryCount() && archive.Find(name) > i) __builtin_trap();
        const Tarn::File file = archive.ReadEntry(i);
        if (file.IsValid() && file.data.size() > size) __builtin_trap();
    }

    Tarn::Filesystem files;
    files.AddArchive(ArchivePath());
    files.AddArchive(ArchivePath());
    Exercise(files, "");
    for (int i = 0; i < archive.GetEntryCount() && i < 64; ++i) Exercise(files, std::string(archive.GetEntryName(i)));
    return 0;
}
