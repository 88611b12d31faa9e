// The web build's smoke program: the engine's pure layers and its Lua state,
// compiled to WebAssembly and run in a page (smoke.html) or in node. Each
// check prints "ok NAME" or "FAIL NAME: why", facts that differ from the
// desktop print as "info NAME: value", and the last line is
// "smoke: N failed"; the exit code is 0 only when nothing failed.

#include "Archive.h"
#include "ArchiveFormat.h"
#include "Binding.h"
#include "BuiltInMappings.h"
#include "DefaultFontData.h"
#include "FontBaker.h"
#include "GamepadDatabase.h"
#include "LuaState.h"
#include "PathWorkers.h"
#include "Pathfinder.h"
#include "SaveFolder.h"
#include "TileMap.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

void Check(const char* name, bool passed, const std::string& why)
{
    if (passed) {
        std::printf("ok %s\n", name);
    } else {
        std::printf("FAIL %s: %s\n", name, why.c_str());
        ++failures;
    }
}

// Bound into Lua: a C++ exception must reach the script as a Lua error,
// across the longjmp that PUC Lua raises errors with.
void Throw(std::string_view text) { throw std::runtime_error(std::string(text)); }

// Each line of the script's Report() is "name=value"; the script computes,
// the C++ side compares, so a wrong value names itself.
const char* const script = R"lua(
local results = {}
local function note(name, value) results[#results + 1] = name .. "=" .. tostring(value) end
note("version", _VERSION)
note("xor", Tarn.XOR("ab", 1))
local ok, message = pcall(error, "raised")
note("pcall", tostring(ok) .. " " .. message)
ok, message = pcall(Tarn.XOR, "ab")
note("overload", tostring(ok) .. " " .. message:match("^[^\n]*"))
ok, message = pcall(Tarn.Throw, "boom")
note("exception", tostring(ok) .. " " .. message)
local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
note("coroutine", co(1) .. " " .. co(20))
note("integer", string.format("%d", 2^31))
note("float", string.format("%.3f", 1 / 3))
note("tostring", tostring(2^53))
note("huge", tostring(math.huge))
note("gsub", (("tarn"):gsub("%w", "%0.")))
function Report() return table.concat(results, "\n") end
function Take(report) taken = report end
)lua";

void CheckLua()
{
    LuaState lua;
    lua.Open();
    static constexpr Tarn::Binding::Function extra[] = {Tarn::Binding::Bind<&Throw>("Throw")};
    Tarn::Binding::PublishFunctions(lua.Get(), extra);
    if (!lua.DoBuffer(script, "=smoke")) {
        Check("lua script", false, lua.GetLastError());
        return;
    }
    // The report goes through the hand-over a restarted game's data takes,
    // and is read back as the string the script made.
    std::string data;
    if (!lua.CallForData("Report", data) || !lua.CallWithData("Take", data)) {
        Check("lua report", false, lua.GetLastError());
        return;
    }
    lua_getglobal(lua.Get(), "taken");
    std::size_t size = 0;
    const char* text = lua_tolstring(lua.Get(), -1, &size);
    const std::string report = text == nullptr ? std::string() : std::string(text, size);
    lua_pop(lua.Get(), 1);
    const struct {
        const char* name;
        const char* expected;
    } expectations[] = {
        {"version", "Lua 5.1"},
        {"xor", "`c"},
        {"pcall", "false raised"},
        {"overload", "false No matching overload found, candidates:"},
        {"exception", "false std::exception: 'boom'"},
        {"coroutine", "2 40"},
        {"float", "0.333"},
        {"tostring", "9.007199254741e+15"},
        {"huge", "inf"},
        {"gsub", "t.a.r.n."},
    };
    for (const auto& expectation : expectations) {
        const std::string line = std::string(expectation.name) + "=" + expectation.expected;
        Check((std::string("lua ") + expectation.name).c_str(), (report + "\n").find(line + "\n") != std::string::npos,
              "expected " + line + " in " + report);
    }
    const std::size_t integer = report.find("integer=");
    std::printf("info lua integer: string.format(\"%%d\", 2^31) = %s\n",
                integer == std::string::npos
                    ? "?"
                    : report.substr(integer + 8, report.find('\n', integer) - integer - 8).c_str());
}

void CheckPaths()
{
    // A wall across the middle with one gap at the right.
    TileMap map;
    map.SetSize(8, 8);
    for (int x = 0; x < 7; ++x) map.SetTile(x, 4, true);
    Pathfinder job(map, 0, 0, 0, 7);
    PathWorkers workers;
    workers.Submit(job);
    // Without threads the job ran inline, inside Submit.
    Check("paths inline", job.IsFinished(), "the job was queued, not run");
    if (!job.IsFinished()) workers.Withdraw(job);
    const std::vector<int>& path = job.GetPath();
    Check("paths route", path.size() >= 4 && path[path.size() - 2] == 0 && path.back() == 7,
          "no route to (0, 7) through the gap");
    workers.Withdraw(job);
}

void CheckFonts()
{
    Tarn::BakedFont font;
    const bool baked = Tarn::BakeFont(Tarn::defaultFontData, Tarn::defaultFontSize, 16, 32, 95, font);
    Check("fonts bake", baked && font.glyphs.size() == 95, "the built-in font did not bake");
    std::size_t covered = 0;
    for (std::uint8_t texel : font.atlas) covered += texel != 0;
    Check("fonts atlas", covered > 1000, "only " + std::to_string(covered) + " texels covered");
}

void CheckPads()
{
    Tarn::Pads::GamepadDatabase database(
        std::string_view(Tarn::Pads::builtInMappings, Tarn::Pads::builtInMappingsSize));
    database.Find({});
    Check("pads mappings", database.BuiltInCount() > 100,
          "only " + std::to_string(database.BuiltInCount()) + " built-in mappings");
}

void CheckFiles()
{
    // A save written and read back through the atomic write's fsync and rename.
    Tarn::SaveFolder saves("/saves", "smoke");
    std::string problem;
    Check("files save", saves.Write("best", "42", problem), problem);
    const std::optional<std::string> best = saves.Read("best", problem);
    Check("files load", best == "42", problem);

    // An archive with one entry, read back from the in-memory file system.
    const std::string name = "main.lua";
    const std::string body = "return 1";
    const std::string directory = Tarn::ArchiveFormat::EncodeEntry(name, Tarn::ArchiveFormat::headerSize,
                                                                   static_cast<std::uint32_t>(body.size()));
    const std::string header = Tarn::ArchiveFormat::EncodeHeader(
        "TARN", static_cast<std::uint32_t>(Tarn::ArchiveFormat::headerSize + body.size()),
        static_cast<std::uint32_t>(directory.size()));
    std::ofstream("/game.pak", std::ios::binary) << header << body << directory;
    Tarn::Archive archive("/game.pak", 0, Tarn::Archive::Report::Silent);
    const int index = archive.Find(name);
    const std::vector<std::uint8_t> read = index >= 0 ? archive.ReadEntry(index).data : std::vector<std::uint8_t>();
    Check("files archive", std::string(read.begin(), read.end()) == body, "the entry did not read back");
}

}  // namespace

int main()
{
    std::printf("info lua_Integer: %d bits\n", static_cast<int>(sizeof(lua_Integer) * 8));
    CheckLua();
    CheckPaths();
    CheckFonts();
    CheckPads();
    CheckFiles();
    std::printf("smoke: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
