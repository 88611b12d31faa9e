/*
 * Builds a site that runs a game in the web engine: game.pak, the engine's tarn.js and tarn.wasm,
 * a _headers file and index.html. WriteWebSite checks the engine, the game, the output folder and
 * each of the five destinations before anything is created, then writes the files one at a time
 * through AtomicFile. index.html, which carries the mark CheckOutput looks for on a later run, is
 * written last. The title comes from the options or else from the game's name, and is HTML-escaped
 * into the page template.
 */
#include "WebSite.h"

#include "Archive.h"
#include "AtomicFile.h"
#include "Packer.h"
#include "WebPageTemplate.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace Tarn::Pack {

namespace fs = std::filesystem;

namespace {

// What a server that reads _headers (several static hosts do) sends with
// every file: cross-origin isolation, which threads in the page need.
const char* const headersFile = "# Cross-origin isolation: the game may run its path searches on threads.\n"
                                "/*\n"
                                "  Cross-Origin-Opener-Policy: same-origin\n"
                                "  Cross-Origin-Embedder-Policy: require-corp\n";

// The page marks itself so that a later run knows the folder is a site of ours.
const char* const generatorMark = "<meta name=\"generator\" content=\"tarn-pack web\">";

// Each of the five characters becomes an entity, so a title "A<B" reads as "A&lt;B" in the page.
std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value)
{
    // The search resumes after the inserted value, so a value that itself contains the placeholder
    // is not replaced again.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

bool IsSameOrInside(const fs::path& path, const fs::path& folder)
{
    const fs::path inner = fs::weakly_canonical(path);
    const fs::path outer = fs::weakly_canonical(folder);
    // Paths are compared element by element, not as strings, so "/a/bc" is not inside "/a/b";
    // equal paths count as inside.
    const auto outerEnd = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first;
    // A trailing separator leaves an empty last element.
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

// The engine's two files, checked before anything is written.
std::array<fs::path, 2> FindEngine(const fs::path& folder)
{
    const fs::path script = folder / "tarn.js";
    const fs::path module = folder / "tarn.wasm";
    std::error_code error;
    // With the error_code overload, a missing file makes is_regular_file return false instead of
    // throwing.
    if (folder.empty() || !fs::is_regular_file(script, error) || !fs::is_regular_file(module, error))
        throw PackError("no web engine in " + Quote(folder.string()) +
                        " (it needs tarn.js and tarn.wasm): build the web engine and name its folder with "
                        "--engine FOLDER (docs/web.md)");
    char magic[4] = {};
    // A WebAssembly binary starts with these four bytes; a file shorter than four leaves zeros in
    // magic and fails the test.
    std::ifstream(module, std::ios::binary).read(magic, sizeof magic);
    if (std::string_view(magic, sizeof magic) != std::string_view("\0asm", 4))
        throw PackError(Quote(module.string()) + " is not a WebAssembly module");
    return {script, module};
}

// Throws unless the game is a folder with main.lua or an undamaged archive
// holding it.
void CheckGame(const fs::path& game)
{
    std::error_code error;
    // A game folder is packed later, so here it only needs main.lua; an archive must pass Verify
    // and contain main.lua.
    if (fs::is_directory(game, error)) {
        if (!fs::is_regular_file(game / "main.lua", error))
            throw PackError(Quote(game.string()) + " has no main.lua: a game folder starts there");
        return;
    }
    if (!fs::is_regular_file(game, error))
        throw PackError(Quote(game.string()) + " is neither a game folder nor an archive");
    const std::vector<std::string> problems = Verify(game);
    if (!problems.empty()) throw PackError(Quote(game.string()) + " is damaged: " + problems.front());
    if (Archive(game.string(), 0, Archive::Report::Silent).Find("main.lua") < 0)
        throw PackError(Quote(game.string()) + " has no main.lua: a packed game starts there");
}

// Throws when writing the site into output could lose or mix up files.
void CheckOutput(const WebSiteOptions& options)
{
    std::error_code error;
    // A site inside the game folder would be listed by Collect on the next packing.
    if (fs::is_directory(options.game, error) && IsSameOrInside(options.output, options.game))
        throw PackError("cannot write the site into " + Quote(options.output.string()) +
                        ": it is inside the game folder, and would be packed into the game next time");
    // A missing output is created later; an empty one or one with force is written into.
    if (!fs::exists(options.output, error)) return;
    if (!fs::is_directory(options.output, error))
        throw PackError("cannot write the site into " + Quote(options.output.string()) + ": it is not a folder");
    if (options.force || fs::is_empty(options.output, error)) return;
    // Only a regular file is read: opening a named pipe would wait for a writer.
    const fs::path pagePath = options.output / "index.html";
    std::ifstream page;
    // When index.html is not a regular file, page stays closed, the read gets 0 bytes and head
    // ends up empty.
    if (fs::is_regular_file(pagePath, error)) page.open(pagePath, std::ios::binary);
    std::string head(4096, '\0');
    page.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(page.gcount()));
    // Only the first 4096 bytes are searched for the mark.
    if (head.find(generatorMark) == std::string::npos)
        throw PackError(Quote(options.output.string()) +
                        " has files and no page of tarn-pack web: use --force to write the site into it");
}

void WriteText(const fs::path& destination, const std::string& text)
{
    AtomicFile out(destination);
    out.Write(text.data(), text.size());
    out.Commit();
}

void WriteCopy(const fs::path& destination, const fs::path& source)
{
    AtomicFile out(destination);
    // CopyFile's default limit copies the whole source.
    CopyFile(out, source);
    out.Commit();
}

std::string GameName(const fs::path& game)
{
    std::error_code error;
    // Canonical first, so "." or "game/" yields a real last element; if that fails, the path is
    // used as given.
    const fs::path whole = fs::weakly_canonical(game, error);
    const fs::path& named = error ? game : whole;
    // A folder gives its name, an archive its stem: "games/maze.pak" gives "maze".
    std::string name = (fs::is_directory(game, error) ? named.filename() : named.stem()).string();
    return name.empty() ? "Tarn game" : name;
}

}  // namespace

fs::path InstalledWebEngineFolder()
{
    std::error_code error;
    const fs::path tool = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // A tool at PREFIX/bin gives PREFIX/share/tarn/web.
    return tool.parent_path().parent_path() / "share" / "tarn" / "web";
}

std::string WebPage(std::string_view title, int width, int height)
{
    std::string page = webPageTemplate;
    ReplaceAll(page, "{{TITLE}}", EscapeHtml(title));
    ReplaceAll(page, "{{WIDTH}}", std::to_string(width));
    ReplaceAll(page, "{{HEIGHT}}", std::to_string(height));
    return page;
}

std::string WriteWebSite(const WebSiteOptions& options)
{
    // Engine files are found and checked before the game, so a missing engine is reported first.
    const auto [script, module] = FindEngine(options.engineFolder);
    CheckGame(options.game);
    CheckOutput(options);
    const fs::path archive = options.output / "game.pak";
    for (const char* name : {"index.html", "tarn.js", "tarn.wasm", "game.pak", "_headers"}) {
        const fs::path destination = options.output / name;
        // Each destination is compared with the game and the engine's two files, by identity as
        // well as by name.
        CheckNotAnInput(destination, {options.game, script, module});
        // Known before the first file is written (AtomicFile checks again).
        std::error_code error;
        // A non-regular node at any of the five names stops the run here, before the folder is
        // made or any file is written.
        if (fs::exists(destination, error) && !fs::is_regular_file(destination, error))
            throw PackError("cannot write " + Quote(destination.string()) + ": it exists and is not a regular file");
    }

    // Made only once every check has passed.
    fs::create_directories(options.output);
    // A folder is packed with the default options (TARN, no folder entries); an archive is copied
    // byte for byte.
    if (fs::is_directory(options.game))
        Create(options.game, archive, {});
    else
        WriteCopy(archive, options.game);
    WriteCopy(options.output / "tarn.js", script);
    WriteCopy(options.output / "tarn.wasm", module);
    WriteText(options.output / "_headers", headersFile);
    // The title returned is the one the page shows, chosen here when the options give none.
    const std::string title = options.title.empty() ? GameName(options.game) : options.title;
    WriteText(options.output / "index.html", WebPage(title, defaultCanvasWidth, defaultCanvasHeight));
    return title;
}

}  // namespace Tarn::Pack
