// tarn-pack web, run as the real tool: the files a site holds, its game
// archive read back, the page's title escaped, and the outputs it refuses.
// A placeholder stands for the web engine (its two files are copied as they are).

#include "Archive.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The site must hold this file and the next byte for byte as they are in the engine folder.
const std::string placeholderScript = "// stands for the web engine\n";
// This content is accepted as a WebAssembly module, whereas the text written to not-wasm is
// refused.
const std::string placeholderModule = std::string("\0asm\1\0\0\0", 8);
// Sorted like Names, so it compares directly with a site listing: exactly these five files and no
// others.
const std::vector<std::string> siteFiles = {"_headers", "game.pak", "index.html", "tarn.js", "tarn.wasm"};

// Unlike the recursive listing in the packer tests, this lists only the top level, by file name,
// sorted.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WebSiteTest : public ::testing::Test {
protected:
    WebSiteTest()
    {
        work.Write("game/main.lua", "function Init() end");
        work.Write("game/gfx/hero.png", std::string("\x89PNG\0\1\2", 7));
        work.Write("engine/tarn.js", placeholderScript);
        work.Write("engine/tarn.wasm", placeholderModule);
    }
    fs::path At(const std::string& relative) const { return work.Path() / relative; }
    // Runs tarn-pack web with the given arguments from the work folder, so relative names resolve
    // there.
    TarnResult Pack(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "web");
        return RunProgram(TARN_PACK_BINARY, arguments, work.Path().string());
    }

    TempFolder work;
};

TEST_F(WebSiteTest, AGameFolderBecomesASiteWithItsArchiveTheEngineAndThePage)
{
    // Without --title, the title comes from the game folder's name, and the output names it in
    // quotes.
    const TarnResult result = Pack({"--engine", "engine", "game", "-o", "site"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"game\""), std::string::npos) << result.out;
    EXPECT_EQ(Names(At("site")), siteFiles) << "only the site's files, no temporary ones";
    EXPECT_EQ(ReadWholeFile(At("site/tarn.js")), placeholderScript);
    EXPECT_EQ(ReadWholeFile(At("site/tarn.wasm")), placeholderModule);

    // The game folder holds two files. The archive holds only those because default packing stores
    // no folder entries.
    Tarn::Archive archive(At("site/game.pak").string(), 0, Tarn::Archive::Report::Silent);
    ASSERT_TRUE(archive.IsLoaded());
    EXPECT_EQ(archive.GetEntryCount(), 2);
    const Tarn::File script = archive.ReadEntry(archive.Find("main.lua"));
    EXPECT_EQ(std::string(script.data.begin(), script.data.end()), "function Init() end");
    // The same bytes tarn-pack create writes for the folder.
    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"create", "created.pak", "game"}, work.Path().string()).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(At("site/game.pak")), ReadWholeFile(At("created.pak")));

    const std::string headers = ReadWholeFile(At("site/_headers"));
    EXPECT_NE(headers.find("/*\n  Cross-Origin-Opener-Policy: same-origin\n"
                           "  Cross-Origin-Embedder-Policy: require-corp\n"),
              std::string::npos)
        << headers;
    const std::string page = ReadWholeFile(At("site/index.html"));
    // The page must carry the title, an 800 by 600 size, start and failure elements, a fetch of
    // the archive and the engine script's name.
    for (const char* part : {"<title>game</title>", "width=\"800\" height=\"600\"", "id=\"start\"", "id=\"failure\"",
                             "fetch(\"game.pak\")", "\"tarn.js\""})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    // Any {{ left in the page means a template field was not filled in.
    EXPECT_EQ(page.find("{{"), std::string::npos) << "a placeholder was left in the page";
}

TEST_F(WebSiteTest, AnArchiveGoesInAsItIs)
{
    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"create", "maze.pak", "game"}, work.Path().string()).exitCode, 0);
    // Given an archive, the tool copies it unchanged and takes the title from its name without
    // .pak: maze.pak gives maze.
    const TarnResult result = Pack({"--engine", "engine", "maze.pak", "-o", "site"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadWholeFile(At("site/game.pak")), ReadWholeFile(At("maze.pak")));
    EXPECT_NE(ReadWholeFile(At("site/index.html")).find("<title>maze</title>"), std::string::npos);
}

TEST_F(WebSiteTest, TitlesAreEscapedForThePage)
{
    // The folder's name holds all five characters the page escapes, and without --title that name
    // becomes the title.
    fs::create_directories(At("a<b>&\"c'"));
    fs::copy_file(At("game/main.lua"), At("a<b>&\"c'/main.lua"));
    // Each case gives the arguments and how the title must appear in both <title> and <small>. < >
    // & " ' become &lt; &gt; &amp; &quot; &#39;, while non-ASCII letters pass unchanged.
    const struct {
        std::vector<std::string> arguments;
        const char* shown;
    } cases[] = {
        {{"--title", "<script>alert(1)</script>", "game"}, "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {{"a<b>&\"c'"}, "a&lt;b&gt;&amp;&quot;c&#39;"},
        {{"--title", "Über Maze", "game"}, "Über Maze"},
    };
    for (const auto& example : cases) {
        // Every case writes to site. A site the tool made earlier is rewritten without --force.
        std::vector<std::string> arguments = {"--engine", "engine", "-o", "site"};
        arguments.insert(arguments.end(), example.arguments.begin(), example.arguments.end());
        const TarnResult result = Pack(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string page = ReadWholeFile(At("site/index.html"));
        EXPECT_NE(page.find(std::string("<title>") + example.shown + "</title>"), std::string::npos) << example.shown;
        EXPECT_NE(page.find(std::string("<small>") + example.shown + "</small>"), std::string::npos) << example.shown;
        // No run may leave the raw script tag in the page.
        EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    }
}

TEST_F(WebSiteTest, ASiteOfOursIsRewrittenAFolderOfOtherFilesNeedsForce)
{
    ASSERT_EQ(Pack({"--engine", "engine", "game", "-o", "site"}).exitCode, 0);
    work.Write("game/main.lua", "function Init() print(2) end");
    // The second run over the tool's own site succeeds without --force and stores the changed
    // script.
    ASSERT_EQ(Pack({"--engine", "engine", "game", "-o", "site"}).exitCode, 0);
    Tarn::Archive archive(At("site/game.pak").string(), 0, Tarn::Archive::Report::Silent);
    const Tarn::File script = archive.ReadEntry(archive.Find("main.lua"));
    EXPECT_EQ(std::string(script.data.begin(), script.data.end()), "function Init() print(2) end");

    work.Write("blog/index.html", "<p>my blog</p>");
    // blog holds a file the tool did not make. Without --force the run is refused and the folder
    // keeps only index.html. With --force the folder ends up holding exactly the site's five
    // files.
    const TarnResult refused = Pack({"--engine", "engine", "game", "-o", "blog"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(Names(At("blog")), std::vector<std::string>{"index.html"});
    ASSERT_EQ(Pack({"--force", "--engine", "engine", "game", "-o", "blog"}).exitCode, 0);
    EXPECT_EQ(Names(At("blog")), siteFiles);
}

// Every refusal says why in one message, exits 1 and writes nothing.
TEST_F(WebSiteTest, RefusalsNameTheProblemAndWriteNothing)
{
    // Setup for the refusals: no-wasm lacks tarn.wasm, and not-wasm holds text in it. empty and
    // nomain.pak have no main.lua, text.pak and afile are ordinary files, piped/index.html is a
    // named pipe, and site is a finished site used as an input.
    work.Write("no-wasm/tarn.js", placeholderScript);
    work.Write("not-wasm/tarn.js", placeholderScript);
    work.Write("not-wasm/tarn.wasm", "<html>404</html>");
    work.Write("empty/readme.txt", "no game here");
    work.Write("text.pak", "not an archive");
    ASSERT_EQ(RunProgram(TARN_PACK_BINARY, {"create", "nomain.pak", "game/gfx"}, work.Path().string()).exitCode, 0);
    work.Write("afile", "a file");
    fs::create_directories(At("piped"));
    ASSERT_EQ(mkfifo(At("piped/index.html").c_str(), 0600), 0);
    ASSERT_EQ(Pack({"--engine", "engine", "game", "-o", "site"}).exitCode, 0);
    const std::string sitePage = ReadWholeFile(At("site/index.html"));

    // Each case pairs arguments with a part of the single error message. The two game-folder cases
    // show that an output inside the game folder is refused at any depth, and the last case names
    // no output folder.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        // No engine where named, nor installed beside the tool.
        {{"game", "-o", "out"}, "no web engine"},
        {{"--engine", "no-wasm", "game", "-o", "out"}, "no web engine in 'no-wasm'"},
        {{"--engine", "not-wasm", "game", "-o", "out"}, "is not a WebAssembly module"},
        {{"--engine", "engine", "empty", "-o", "out"}, "'empty' has no main.lua"},
        {{"--engine", "engine", "nomain.pak", "-o", "out"}, "'nomain.pak' has no main.lua"},
        {{"--engine", "engine", "text.pak", "-o", "out"}, "is not a Tarn archive"},
        {{"--engine", "engine", "missing", "-o", "out"}, "is neither a game folder nor an archive"},
        {{"--engine", "engine", "game", "-o", "game"}, "inside the game folder"},
        {{"--engine", "engine", "game", "-o", "game/site"}, "inside the game folder"},
        {{"--engine", "engine", "game", "-o", "afile"}, "is not a folder"},
        // A named pipe is never opened, nor replaced.
        {{"--engine", "engine", "game", "-o", "piped"}, "--force"},
        {{"--force", "--engine", "engine", "game", "-o", "piped"}, "not a regular file"},
        // Nothing is written over what the site is made from.
        {{"--engine", "site", "game", "-o", "site"}, "it is the input"},
        {{"--engine", "engine", "site/game.pak", "-o", "site"}, "it is the input"},
        {{"--engine", "engine", "game"}, "wrong operands"},
    };
    for (const auto& example : cases) {
        // Only the top level of work is compared here. The contents of piped, site and game are
        // checked after the loop.
        const std::vector<std::string> before = Names(work.Path());
        const TarnResult result = Pack(example.arguments);
        // Labels failures by the first and last argument.
        const std::string command = example.arguments.front() + " ... " + example.arguments.back();
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_NE(result.err.find(example.message), std::string::npos) << command << ": " << result.err;
        EXPECT_EQ(Names(work.Path()), before) << command;
    }
    // After all runs, the named pipe has survived the forced run, the site used as an input keeps
    // its files and page, and game holds no site.
    EXPECT_EQ(Names(At("piped")), std::vector<std::string>{"index.html"});
    EXPECT_TRUE(fs::is_fifo(At("piped/index.html")));
    EXPECT_EQ(Names(At("site")), siteFiles);
    EXPECT_EQ(ReadWholeFile(At("site/index.html")), sitePage);
    EXPECT_EQ(Names(At("game")), (std::vector<std::string>{"gfx", "main.lua"}));
}

}  // namespace
