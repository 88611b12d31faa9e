/*
 * Builds, checks, fuses and unpacks archives on top of AtomicFile, so each output appears whole or
 * not at all. Create lists the folder sorted by name, writes a zeroed header, the file bodies and
 * then the directory, and only last patches the header with the directory's offset and size.
 * Verify reloads an archive and compares its directory with the file's length; Fuse and Extract
 * both refuse an archive Verify finds anything wrong with. Extract checks every entry name before
 * writing any file.
 */
#include "Packer.h"

#include "Archive.h"
#include "ArchiveFormat.h"
#include "ArchiveLocator.h"
#include "AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>

namespace Tarn::Pack {

namespace fs = std::filesystem;

namespace {

// Offsets and sizes are stored as 32-bit values, so no byte of an archive may lie beyond this.
constexpr std::uint64_t maxArchiveSize = 0xFFFFFFFFull;

struct Source {
    std::string name;
    // Create stores a source with an empty path as an entry of size 0.
    fs::path path;  // empty for a folder entry
};

std::vector<Source> Collect(const fs::path& folder, const fs::path& archive, bool folderEntries)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw PackError(Quote(folder.string()) + " is not a folder");
    std::vector<Source> sources;
    fs::recursive_directory_iterator it(folder, error);
    if (error) throw PackError("cannot read " + Quote(folder.string()) + ": " + error.message());
    // increment(error) instead of ++ turns a listing error into a PackError on the next pass
    // rather than a thrown filesystem_error.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) throw PackError("cannot read below " + Quote(folder.string()) + ": " + error.message());
        const fs::path path = it->path();
        // A name is the path relative to folder with '/' separators, so "sub/a.lua" reads the same
        // on every platform.
        const std::string name = path.lexically_relative(folder).generic_string();
        // Folders are descended into either way; only their own "name/" entries depend on
        // folderEntries.
        if (it->is_directory(error)) {
            if (folderEntries) sources.push_back({name + "/", {}});
        } else if (it->is_regular_file(error)) {
            // The exists test comes first because equivalent reports an error for a path that does
            // not exist yet.
            if (fs::exists(archive) && fs::equivalent(path, archive)) continue;
            sources.push_back({name, path});
        } else if (path.filename().string().rfind(archive.filename().string() + ".tmp-", 0) != 0) {
            throw PackError("cannot pack " + Quote(name) + ": not a regular file or folder");
        }
    }
    // Sorting removes the dependence on the order the directory iterator yields, so the same
    // folder always gives the same bytes.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    for (const Source& source : sources) {
        // Checked after sorting, so of several overlong names the first in name order is reported.
        if (source.name.size() > ArchiveFormat::nameSize)
            throw PackError("name longer than 56 bytes: " + Quote(source.name));
    }
    return sources;
}

// Appends one file's bytes; returns how many were written.
std::uint64_t CopyInto(AtomicFile& out, const Source& source, std::uint64_t offset)
{
    // One byte more than fits tells a file that is too large.
    const std::uint64_t copied = CopyFile(out, source.path, maxArchiveSize - offset + 1);
    // With offset 10 bytes below the maximum, the limit is 11: a file of 10 bytes fits, one of 11
    // or more copies 11 and throws here.
    if (offset + copied > maxArchiveSize) throw PackError("the archive would exceed 4 GiB at " + Quote(source.name));
    return copied;
}

std::unique_ptr<Archive> OpenArchive(const fs::path& path)
{
    auto archive = std::make_unique<Archive>(path.string(), 0, Archive::Report::Silent);
    // Report::Silent keeps Archive from reporting on its own; the user sees only this PackError.
    if (!archive->IsLoaded()) throw PackError(Quote(path.string()) + " is not a Tarn archive");
    return archive;
}

// Why a stored name may not be written below the target folder, or "".
std::string UnsafeReason(std::string_view name)
{
    if (name.empty()) return "empty name";
    // A leading backslash counts as absolute too, since '\\' is treated as a separator below.
    if (name.front() == '/' || name.front() == '\\') return "absolute path";
    std::size_t start = 0;
    // The <= lets the last segment be checked even when empty: "a/.." splits into "a" and "..",
    // and "a\\..\\b" is refused as well.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "'..' component";
        start = end + 1;
    }
    return "";
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    // weakly_canonical resolves symbolic links in the part that exists, so a link already in the
    // target that leads elsewhere is caught.
    const std::string inner = fs::weakly_canonical(path).string();
    const std::string outer = fs::weakly_canonical(folder).string();
    // Outer "/out" is not a prefix of "/outside/a" here, because the character after it is 's',
    // not '/'; the second test covers an outer path ending in '/', such as "/". The folder itself
    // is not inside.
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           (inner[outer.size()] == '/' || outer.back() == '/');
}

}  // namespace

void CheckNotAnInput(const fs::path& output, std::initializer_list<fs::path> inputs)
{
    for (const fs::path& input : inputs) {
        std::error_code error;
        // With the error_code overload a missing output compares as not equivalent instead of
        // throwing.
        if (fs::equivalent(output, input, error))
            throw PackError("cannot write " + Quote(output.string()) + ": it is the input " + Quote(input.string()));
    }
}

int Create(const fs::path& folder, const fs::path& archive, const CreateOptions& options)
{
    if (options.signature != "TARN" && options.signature != "PACK")
        throw PackError("the signature must be TARN or PACK, not " + Quote(options.signature));
    const std::vector<Source> sources = Collect(folder, archive, options.folderEntries);

    AtomicFile out(archive);
    // The header's contents are known only after the bodies and directory, so zeros hold its place
    // until WriteAt at the end.
    out.Write(std::string(ArchiveFormat::headerSize, '\0').data(), ArchiveFormat::headerSize);
    std::uint64_t offset = ArchiveFormat::headerSize;
    std::string directory;
    for (const Source& source : sources) {
        // Each body starts where the previous one ended; a folder entry gets size 0 at the current
        // offset.
        const std::uint64_t size = source.path.empty() ? 0 : CopyInto(out, source, offset);
        directory += ArchiveFormat::EncodeEntry(source.name, static_cast<std::uint32_t>(offset),
                                                static_cast<std::uint32_t>(size));
        offset += size;
    }
    // The directory goes after the last body, so its size is checked against what is left only
    // now.
    if (offset + directory.size() > maxArchiveSize) throw PackError("the archive would exceed 4 GiB");
    out.Write(directory.data(), directory.size());
    // offset now points past the last body, where the directory begins; WriteAt puts the header at
    // the start without moving the write position.
    out.WriteAt(ArchiveFormat::EncodeHeader(options.signature, static_cast<std::uint32_t>(offset),
                                            static_cast<std::uint32_t>(directory.size())),
                0);
    out.Commit();
    // Folder entries are counted with files.
    return static_cast<int>(sources.size());
}

std::vector<std::string> Verify(const fs::path& path)
{
    const auto archive = OpenArchive(path);
    std::vector<std::string> problems;
    const ArchiveHeader& header = archive->GetHeader();
    // A directory size of 200 with entries of 64 bytes announces 3 entries and leaves 8 bytes,
    // which is reported below.
    const std::uint64_t announced = header.directorySize / ArchiveFormat::entrySize;
    if (header.directorySize % ArchiveFormat::entrySize != 0)
        problems.push_back("the directory size " + std::to_string(header.directorySize) + " is not a multiple of 64");
    if (static_cast<std::uint64_t>(archive->GetEntryCount()) < announced)
        problems.push_back("the directory announces " + std::to_string(announced) + " entries but only " +
                           std::to_string(archive->GetEntryCount()) + " lie inside the file");
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        const ArchiveEntry& entry = archive->GetEntry(i);
        // Widened to 64 bits first, so an offset of 0xFFFFFFF0 plus a size of 0x20 cannot wrap to
        // a small number and pass.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > archive->GetFileSize())
            problems.push_back("entry " + Quote(std::string(archive->GetEntryName(i))) +
                               " runs past the end of the file");
    }
    return problems;
}

std::uint64_t Fuse(const fs::path& archive, const fs::path& program, const fs::path& output)
{
    const std::vector<std::string> problems = Verify(archive);
    // Only the first problem goes into the message.
    if (!problems.empty()) throw PackError(Quote(archive.string()) + " is damaged: " + problems.front());
    std::error_code error;
    const std::uint64_t programFileSize = fs::file_size(program, error);
    if (error) throw PackError("cannot read the program " + Quote(program.string()) + ": " + error.message());
    // A program that already carries a game contributes only its own bytes.
    const std::uint64_t programSize = ArchiveLocator::FindAppendedArchive(program.string()).value_or(programFileSize);

    // Checked before AtomicFile creates anything beside output.
    CheckNotAnInput(output, {archive, program});
    // 0777 before the umask, so the result can be started.
    AtomicFile out(output, 0777);
    // A program that shrank since file_size gives fewer bytes than asked for.
    if (CopyFile(out, program, programSize) != programSize)
        throw PackError("the program " + Quote(program.string()) + " changed while it was read");
    CopyFile(out, archive, UINT64_MAX);
    const std::string trailer = ArchiveLocator::EncodeTrailer(programSize);
    out.Write(trailer.data(), trailer.size());
    out.Commit();
    // The size of the renamed output, read back from the file system.
    return fs::file_size(output);
}

fs::path FindTarnBesideTool()
{
    std::error_code error;
    // /proc/self/exe names this running program on Linux; where it cannot be read, no tarn is
    // found.
    const fs::path tool = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const fs::path tarn = tool.parent_path() / "tarn";
    return fs::is_regular_file(tarn, error) ? tarn : fs::path();
}

int Extract(const fs::path& path, const fs::path& target, bool force)
{
    const auto archive = OpenArchive(path);
    // Verify opens the archive a second time on its own; archive above is the one read from.
    const std::vector<std::string> problems = Verify(path);
    if (!problems.empty()) throw PackError("the archive is damaged: " + problems.front());

    fs::create_directories(target);
    // This first pass throws before any file is written, so a bad name never leaves half an
    // extraction.
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        const std::string name(archive->GetEntryName(i));
        const std::string reason = UnsafeReason(name);
        if (!reason.empty()) throw PackError("refusing entry " + Quote(name) + ": " + reason);
        const fs::path destination = target / name;
        if (!IsInside(destination, target))
            throw PackError("refusing entry " + Quote(name) + ": outside the target folder");
        // Folder entries may exist already; only files need force to be overwritten.
        if (!ArchiveFormat::IsFolderName(name) && fs::exists(destination) && !force)
            throw PackError(Quote(destination.string()) + " exists (use --force to overwrite)");
        // An entry that would land on the archive being read is refused even with force.
        CheckNotAnInput(destination, {path});
    }
    int written = 0;
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        const std::string name(archive->GetEntryName(i));
        // Of entries with one name (ignoring the case of A-Z, as lookups do)
        // the engine reads the first: the others are not extracted over it.
        if (archive->Find(name) != i) {
            std::cerr << "skipping entry " << Quote(name) << ": an earlier entry has the same name" << std::endl;
            continue;
        }
        // Folder entries count as written, as files do.
        ++written;
        const fs::path destination = target / name;
        if (ArchiveFormat::IsFolderName(name)) {
            fs::create_directories(destination);
            continue;
        }
        // A nested file needs its parents even when the archive has no folder entries for them.
        fs::create_directories(destination.parent_path());
        const File file = archive->ReadEntry(i);
        AtomicFile out(destination);
        out.Write(file.data.data(), file.data.size());
        out.Commit();
    }
    return written;
}

}  // namespace Tarn::Pack
