// Tarn.IO through the real binary.

#include "Support/ArchiveBuilder.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Exercises archive lookup, listings and path splitting through one script run for a single frame.
TEST(IOScriptTest, ArchivesListingsAndPaths)
{
    TempFolder game;
    // The archive holds an explicit folder entry, levels/, and two files inside it.
    game.Write("assets.pak", ArchiveBuilder("PACK")
                                 .Add("levels/")
                                 .Add("levels/one.txt", "first level")
                                 .Add("levels/two.txt", "second")
                                 .Build());
    // Writing disk/a.txt also creates the folder disk on disk.
    game.Write("disk/a.txt", "a");
    game.Write("main.lua", R"(
        local io_ = Tarn.IO
        local function list(t) return #t .. ':' .. table.concat(t, ',') end
        function Init()
          io_:AddArchive('missing.pak')
          Tarn.Debug(tostring(io_:Exists('LEVELS/ONE.TXT')))
          io_:AddArchive('assets.pak')
          Tarn.Debug(tostring(io_:Exists('LEVELS/ONE.TXT')))
          Tarn.Debug(tostring(io_:Exists('disk')) .. ' ' .. tostring(io_:Exists('nope')))
          Tarn.Debug(list(io_:GetFiles('levels/')))
          Tarn.Debug(list(io_:GetFolders('')))
          Tarn.Debug(list(io_:GetFiles('disk')))
          Tarn.Debug(list(io_:GetFiles('nowhere/')))
          assert(io_:GetFiles('levels/') ~= io_:GetFiles('levels/'))
          Tarn.Debug(io_:GetName('gfx/hero.png') .. ' ' .. io_:GetExtension('gfx/hero.png') .. ' ' .. io_:GetFolder('gfx/hero.png'))
          Tarn.Debug(io_:GetName('level.2/readme') .. ' ' .. io_:GetExtension('level.2/readme'))
          local ok, e = pcall(io_.Exists, io_, 5)
          Tarn.Debug(e)
          local ok2, e2 = pcall(io_.GetFiles, io_, 'main.lua')
          Tarn.Debug(tostring(ok2) .. ' ' .. tostring(e2:match("^std::exception: '") ~= nil))
        end
        function Update() end
        function Draw() end)");
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The missing archive writes "Invalid archive" to stderr and the run goes on.
    EXPECT_EQ(r.err, "Invalid archive\n");
    // 'LEVELS/ONE.TXT' is found only once the archive is added, despite the different case.
    // Listings give bare names, a call twice yields two separate tables, and an unknown folder
    // yields an empty one. GetName keeps the folder but drops the extension. In 'level.2/readme'
    // the dot in the folder name splits it into 'level' and '2/readme'. A number argument and a
    // file passed to GetFiles both fail.
    EXPECT_EQ(r.out, "false\n"
                     "true\n"
                     "true false\n"
                     "2:one.txt,two.txt\n"
                     "1:levels\n"
                     "1:a.txt\n"
                     "0:\n"
                     "gfx/hero png gfx\n"
                     "level 2/readme\n"
                     "No matching overload found, candidates:\nTarn.IO:Exists(string)\n"
                     "false true\n");
}

TEST(IOScriptTest, LoadScriptReadsChunksThroughTheFileSystem)
{
    // From disk and from an archive, run with arguments; errors name the
    // file as "@path" does; missing files, folders, syntax errors and wrong
    // arguments answer as loadfile and the other calls do.
    TempFolder game;
    game.Write("scripts.pak", ArchiveBuilder("PACK")
                                  .Add("levels/one.lua", "local n = ... return 'level ' .. n")
                                  .Add("levels/broken.lua", "return 1 +")
                                  .Add("levels/fails.lua", "\nerror('inside')")
                                  .Build());
    // select('#', ...) counts the arguments the chunk was called with.
    game.Write("disk.lua", "return 'disk', select('#', ...)");
    // Writing a file inside folder is what creates folder, so LoadScript can be pointed at a
    // folder.
    game.Write("folder/placeholder", "");
    game.Write("main.lua", R"(
        local io_ = Tarn.IO
        local function show(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end Tarn.Debug(table.concat(t, ' | ')) end
        function Init()
          show(io_:LoadScript('disk.lua')(1, 2, 3))
          show(io_:LoadScript('levels/one.lua'))
          io_:AddArchive('scripts.pak')
          show(io_:LoadScript('levels/one.lua')(7))
          show(io_:LoadScript('levels/broken.lua'))
          show(pcall(io_:LoadScript('levels/fails.lua')))
          show(io_:LoadScript('folder'))
          show(io_:LoadScript(''))
          show(pcall(io_.LoadScript, io_))
          show(pcall(io_.LoadScript, io_, 5))
          show(pcall(io_.LoadScript, {}, 'disk.lua'))
        end
        function Update() end
        function Draw() end)");
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // show prints pcall's false and the binding message joined by " | ". The same text is expected
    // three times: for a missing path, a number path and a plain table in place of Tarn.IO as
    // self.
    const std::string noMatch = "false | No matching overload found, candidates:\nTarn.IO:LoadScript(string)\n";
    // In order: disk.lua called with 1, 2, 3 returns 'disk' and 3. Before AddArchive,
    // levels/one.lua returns nil and "cannot open", and after it the chunk called with 7 gives
    // "level 7". Then come the syntax and runtime errors, each prefixed with the path, and the
    // folder and empty-path failures returned as nil with a message.
    EXPECT_EQ(r.out, "disk | 3\n"
                     "nil | cannot open levels/one.lua\n"
                     "level 7\n"
                     "nil | levels/broken.lua:1: unexpected symbol near '<eof>'\n"
                     "false | levels/fails.lua:2: inside\n"
                     "nil | cannot read folder: File exists but can't be opened : folder\n"
                     "nil | cannot open \n" +
                         noMatch + noMatch + noMatch);
}

}  // namespace
