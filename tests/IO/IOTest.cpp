/*
 * Runs a table of paths through IO's GetName, GetExtension and GetFolder.
 */
#include "IO.h"

#include <gtest/gtest.h>

namespace {

TEST(IOTest, PathSplitting)
{
    // Split at the last dot, even one in a folder name; with no dot, name and extension are the
    // whole path. Folder is what precedes the last '/', or the whole path when there is none; a
    // backslash does not count.
    const struct {
        const char* path;
        const char* name;
        const char* extension;
        const char* folder;
    } cases[] = {
        {"gfx/hero.png", "gfx/hero", "png", "gfx"},
        {"archive.tar.gz", "archive.tar", "gz", "archive.tar.gz"},
        {"README", "README", "README", "README"},
        {"file.", "file", "", "file."},
        {"level.2/readme", "level", "2/readme", "level.2"},
        {"/readme.txt", "/readme", "txt", ""},
        {"gfx\\hero.png", "gfx\\hero", "png", "gfx\\hero.png"},
        {"gfx/", "gfx/", "gfx/", "gfx"},
        {"", "", "", ""},
    };
    Tarn::IO io;
    for (const auto& c : cases) {
        EXPECT_EQ(io.GetName(c.path), c.name) << c.path;
        EXPECT_EQ(io.GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(io.GetFolder(c.path), c.folder) << c.path;
    }
}

}  // namespace
