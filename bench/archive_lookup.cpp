// Archive loading and lookups on a 10,000-entry archive, against PhysFS 3
// reading the same file in the same run. Prints our time / PhysFS time.

#include "Archive.h"
#include "ArchiveFormat.h"
#include "Filesystem.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <physfs.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Names use i / 100 as the level, so the 10,000 entries fall into levels 000 to 099 with 100
// sprites each.
constexpr int entryCount = 10000;

std::vector<std::string> MakeNames()
{
    std::vector<std::string> names;
    char name[64];
    for (int i = 0; i < entryCount; ++i) {
        // For example, i = 1234 gives "data/level012/sprite01234.png", well inside the 64-byte
        // buffer.
        std::snprintf(name, sizeof name, "data/level%03d/sprite%05d.png", i / 100, i);
        names.emplace_back(name);
    }
    return names;
}

const std::vector<std::string>& Names()
{
    // Built on first use and shared, so benchmark loops index ready strings instead of formatting
    // names per iteration.
    static const std::vector<std::string> names = MakeNames();
    return names;
}

// A "PACK" archive (the signature PhysFS knows) with 16 bytes per entry.
const std::string& ArchivePath()
{
    // Runs once per process; the pid in the name keeps parallel runs from writing the same file.
    static const std::string path = [] {
        const std::string file = "/tmp/tarn-bench-" + std::to_string(getpid()) + ".pak";
        namespace format = Tarn::ArchiveFormat;
        std::string data, directory;
        // The file is laid out as header, 16 bytes of data per entry, then the directory, so each
        // entry's offset starts just past the header.
        std::uint32_t offset = format::headerSize;
        for (const std::string& name : Names()) {
            directory += format::EncodeEntry(name, offset, 16);
            data += std::string(16, 'x');
            offset += 16;
        }
        std::ofstream out(file, std::ios::binary);
        // After the loop, offset is headerSize + 160000, which is where the directory begins once
        // the header and data are written.
        out << format::EncodeHeader("PACK", offset, static_cast<std::uint32_t>(directory.size())) << data << directory;
        return file;
    }();
    return path;
}

void TarnAddArchive(benchmark::State& state)
{
    for (auto _ : state) {
        // Constructing inside the loop times the whole open-and-read of the directory on every
        // iteration.
        Tarn::Archive archive(ArchivePath());
        benchmark::DoNotOptimize(archive.GetEntryCount());
    }
}

void PhysfsMount(benchmark::State& state)
{
    for (auto _ : state) {
        if (PHYSFS_mount(ArchivePath().c_str(), nullptr, 1) == 0) state.SkipWithError("mount failed");
        // Unmounting each time keeps every iteration a fresh mount of the same archive.
        PHYSFS_unmount(ArchivePath().c_str());
    }
}

void TarnFind(benchmark::State& state)
{
    Tarn::Archive archive(ArchivePath());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.Find(Names()[i]));
        // 7919 shares no factor with 10000, so i visits every name once per 10000 steps in
        // scattered order: 0, 7919, 5838, and so on.
        i = (i + 7919) % entryCount;
    }
}

void TarnExists(benchmark::State& state)
{
    Tarn::Filesystem files;
    files.AddArchive(ArchivePath());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Exists(Names()[i]));
        i = (i + 7919) % entryCount;
    }
}

void PhysfsExists(benchmark::State& state)
{
    PHYSFS_mount(ArchivePath().c_str(), nullptr, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PHYSFS_exists(Names()[i].c_str()));
        i = (i + 7919) % entryCount;
    }
    PHYSFS_unmount(ArchivePath().c_str());
}

BENCHMARK(TarnAddArchive)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysfsMount)->Unit(benchmark::kMicrosecond);
BENCHMARK(TarnFind);
BENCHMARK(TarnExists);
BENCHMARK(PhysfsExists);

}  // namespace

int main(int argc, char** argv)
{
    // PhysFS must be initialised before any PhysFS benchmark mounts.
    PHYSFS_init(argv[0]);
    RatioReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    PHYSFS_deinit();
    std::remove(ArchivePath().c_str());

    std::printf("\n%d-entry archive, PhysFS time / Tarn time (higher is better for Tarn):\n", entryCount);
    // A benchmark left out by a filter has Time 0, so its ratio prints as inf or nan.
    std::printf("  adding the archive (Archive vs PHYSFS_mount):   %.1fx\n",
                reporter.Time("PhysfsMount") / reporter.Time("TarnAddArchive"));
    std::printf("  archive lookup (Archive::Find vs PHYSFS_exists): %.1fx\n",
                reporter.Time("PhysfsExists") / reporter.Time("TarnFind"));
    std::printf("  Filesystem::Exists (disk test first) vs PHYSFS_exists: %.1fx\n",
                reporter.Time("PhysfsExists") / reporter.Time("TarnExists"));
    return 0;
}
