// tarn-pack: creates, lists, checks and unpacks Tarn archives.

#include "Archive.h"
#include "Packer.h"
#include "StrippedProgram.h"
#include "WebSite.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The help text, printed alone for --help or -h and appended to every message about an unknown
// option, command or wrong operand count.
const char* const usage = "Usage:\n"
                          "  tarn-pack create [--signature TARN|PACK] [--folders] ARCHIVE FOLDER\n"
                          "      pack every file below FOLDER (names relative to it, '/' separators, sorted)\n"
                          "      --folders also stores an entry for each folder; the signature defaults to TARN\n"
                          "      a whole game folder (main.lua included) packed this way runs as: tarn ARCHIVE\n"
                          "  tarn-pack list ARCHIVE\n"
                          "      print offset, size and name of every entry\n"
                          "  tarn-pack extract [--force] ARCHIVE FOLDER\n"
                          "      write every entry below FOLDER; existing files are kept unless --force\n"
                          "  tarn-pack verify ARCHIVE\n"
                          "      check that the directory and every entry lie inside the file\n"
                          "  tarn-pack fuse [--tarn PROGRAM] [--keep-symbols] ARCHIVE -o OUTPUT\n"
                          "      write OUTPUT: the tarn program with the game ARCHIVE appended, one\n"
                          "      executable that runs the game; the program defaults to the tarn\n"
                          "      beside this tool, and goes in without its symbols and debugging\n"
                          "      sections (stripped by binutils' strip) unless --keep-symbols\n"
                          "  tarn-pack web [--engine FOLDER] [--title TEXT] [--force] GAME -o FOLDER\n"
                          "      write a static site that plays GAME (a game folder or archive) in the\n"
                          "      browser: index.html, the web engine's tarn.js and tarn.wasm from\n"
                          "      FOLDER (default: share/tarn/web beside this tool's folder), game.pak\n"
                          "      and _headers; the title defaults to the game's name; --force writes\n"
                          "      into a folder that holds other files (docs/web.md)\n"
                          "  tarn-pack --help\n";

// Every failure leaves through here, so each command that fails prints one "tarn-pack: " line on
// standard error and exits with code 1.
int Fail(const std::string& message)
{
    std::cerr << "tarn-pack: " << message << std::endl;
    return 1;
}

int List(const std::string& path)
{
    // Report::Silent keeps the archive from reporting its own problems, so an unreadable or
    // foreign file produces only the single message below.
    Tarn::Archive archive(path, 0, Tarn::Archive::Report::Silent);
    if (!archive.IsLoaded()) return Fail(path + " is not a Tarn archive");
    // Each line is offset, size and name, separated by tabs, in the archive's own entry order.
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const Tarn::ArchiveEntry& entry = archive.GetEntry(i);
        std::cout << entry.offset << '\t' << entry.size << '\t' << archive.GetEntryName(i) << '\n';
    }
    return 0;
}

// Each command's option parsing, checking and dispatch happen here, and the command's exit code is
// returned.
int Run(std::vector<std::string> words)
{
    // Only the first word is checked for help. With no words at all the usage is still printed,
    // but the exit code is 1 because nothing was asked.
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        std::cout << usage;
        return words.empty() ? 1 : 0;
    }
    const std::string command = words[0];
    words.erase(words.begin());
    Tarn::Pack::CreateOptions options;
    bool force = false;
    std::string output;
    std::string program;
    bool keepSymbols = false;
    Tarn::Pack::WebSiteOptions site;
    std::vector<std::string> operands;
    // Options may sit anywhere among the operands, and a repeated option keeps its last value. An
    // option is recognised only for its own command, so --force given to list is rejected as
    // unknown. An option that needs a value but ends the line also falls through to the
    // unknown-option error. A bare "-o" at the end does not start with "--", so it becomes an
    // operand and the operand count check catches it.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (command == "create" && words[i] == "--signature" && i + 1 < words.size())
            options.signature = words[++i];
        else if (command == "create" && words[i] == "--folders")
            options.folderEntries = true;
        else if (command == "extract" && words[i] == "--force")
            force = true;
        else if ((command == "fuse" || command == "web") && words[i] == "-o" && i + 1 < words.size())
            output = words[++i];
        else if (command == "fuse" && words[i] == "--tarn" && i + 1 < words.size())
            program = words[++i];
        else if (command == "fuse" && words[i] == "--keep-symbols")
            keepSymbols = true;
        else if (command == "web" && words[i] == "--engine" && i + 1 < words.size())
            site.engineFolder = words[++i];
        else if (command == "web" && words[i] == "--title" && i + 1 < words.size())
            site.title = words[++i];
        else if (command == "web" && words[i] == "--force")
            site.force = true;
        else if (words[i].rfind("--", 0) == 0)
            return Fail("unknown option " + words[i] + " for " + command + "\n" + usage);
        else
            operands.push_back(words[i]);
    }

    if (command == "create" && operands.size() == 2) {
        // Create takes the folder first and the archive second, the reverse of the command line's
        // ARCHIVE FOLDER order.
        const int count = Tarn::Pack::Create(operands[1], operands[0], options);
        std::cout << "packed " << count << " entries into " << operands[0] << std::endl;
        return 0;
    }
    if (command == "list" && operands.size() == 1) return List(operands[0]);
    if (command == "fuse" && operands.size() == 1 && !output.empty()) {
        // FindTarnBesideTool may give an empty path, so an empty program is tested again before
        // use.
        if (program.empty()) program = Tarn::Pack::FindTarnBesideTool().string();
        if (program.empty()) return Fail("no tarn program beside tarn-pack: name one with --tarn PROGRAM");
        // Checked against the program as named: what is appended may be a stripped copy.
        Tarn::Pack::CheckNotAnInput(output, {operands[0], program});
        std::string base = program;
        // The stripped copy is held outside the if, so it stays alive until Run returns, past the
        // Fuse call that reads base.
        std::optional<Tarn::Pack::StrippedProgram> stripped;
        if (!keepSymbols) {
            stripped.emplace(program);
            // An empty path means stripping did not succeed. The problem is only a warning, and
            // base stays the named program, so fusing still goes ahead with the symbols in.
            if (stripped->Path().empty())
                std::cerr << "tarn-pack: " << stripped->Problem() << ": the program goes in with its symbols "
                          << "(install binutils, or strip it yourself, for a program several times smaller)"
                          << std::endl;
            else
                base = stripped->Path().string();
        }
        const std::uint64_t size = Tarn::Pack::Fuse(operands[0], base, output);
        // Comparing base with program tells whether the stripped copy was used, for example "tarn
        // stripped with game.tarn".
        std::cout << "wrote " << output << " (" << size << " bytes): " << program
                  << (base == program ? "" : " stripped") << " with " << operands[0] << std::endl;
        return 0;
    }
    if (command == "web" && operands.size() == 1 && !output.empty()) {
        site.game = operands[0];
        site.output = output;
        // The installed default can itself be empty when the program's location cannot be found,
        // and WriteWebSite then gets an empty engine folder.
        if (site.engineFolder.empty()) site.engineFolder = Tarn::Pack::InstalledWebEngineFolder();
        // The returned title is the one the page shows: the --title text, or the game's folder or
        // archive name when --title was not given.
        const std::string title = Tarn::Pack::WriteWebSite(site);
        std::cout << "wrote the site " << output << " (\"" << title << "\"): serve the folder and open index.html"
                  << std::endl;
        return 0;
    }
    if (command == "extract" && operands.size() == 2) {
        // Existing files are overwritten only with --force; the count is of entries written.
        const int count = Tarn::Pack::Extract(operands[0], operands[1], force);
        std::cout << "extracted " << count << " entries into " << operands[1] << std::endl;
        return 0;
    }
    if (command == "verify" && operands.size() == 1) {
        const std::vector<std::string> problems = Tarn::Pack::Verify(operands[0]);
        for (const std::string& problem : problems) std::cerr << operands[0] << ": " << problem << '\n';
        if (problems.empty()) std::cout << operands[0] << ": ok" << std::endl;
        // Each problem goes to standard error prefixed with the archive name; "ok" is printed and
        // 0 returned only when the list is empty.
        return problems.empty() ? 0 : 1;
    }
    // This also catches fuse and web without -o, since their branches above need a non-empty
    // output.
    return Fail("unknown command or wrong operands\n" + std::string(usage));
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        // argv + 1 skips the program's own name. Any std::exception raised by a command becomes a
        // Fail message and exit code 1.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
