/*
 * Creates a uniquely named folder with mkdtemp and removes it, with everything below it, in the
 * destructor.
 */
#include "Support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

TempFolder::TempFolder(const std::filesystem::path& under)
{
    std::string pattern = (under / "tarn-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The top folder's owner permissions are restored first, so a test that locked it still leaves
    // it removable; errors are ignored, as a destructor must not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}
