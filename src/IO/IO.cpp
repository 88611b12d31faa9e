#include "IO.h"

#include "ArchiveFormat.h"
#include "Filesystem.h"
#include "Warnings.h"

namespace Tarn {

namespace {

std::string Before(const std::string& path, char mark)
{
    const std::size_t at = path.rfind(mark);
    return at == std::string::npos ? path : path.substr(0, at);
}

}  // namespace

bool IO::Exists(const std::string& path) const { return Filesystem::Instance().Exists(path); }

void IO::AddArchive(const std::string& path) { Filesystem::Instance().AddArchive(path); }

std::vector<std::string> IO::GetFolders(const std::string& path) const
{
    return Filesystem::Instance().GetFolders(path);
}

std::vector<std::string> IO::GetFiles(const std::string& path) const { return Filesystem::Instance().GetFiles(path); }

std::string IO::GetName(const std::string& path) const { return Before(path, '.'); }

std::string IO::GetExtension(const std::string& path) const
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::string IO::GetFolder(const std::string& path) const { return Before(path, '/'); }

std::optional<std::string> IO::ReadFile(const std::string& path) const
{
    // Found files carry their name, even when they hold no bytes.
    const File file = Filesystem::Instance().Open(path);
    if (file.name.empty()) Warnings::MissingFile("ReadFile", path);
    if (file.name.empty() || ArchiveFormat::IsFolderName(file.name)) return std::nullopt;
    return std::string(file.data.begin(), file.data.end());
}

}  // namespace Tarn
