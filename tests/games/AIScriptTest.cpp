// Tarn.AI through the real binary.

#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Initial map is 6 by 1, resized to 5 by 1 before the search, and ProcessMapGroups follows each
// map change. The stderr lines name only path 1, and the comparison is exact, so DeletePath(1234)
// adds nothing to stderr. Ids keep counting after DeleteAllPaths: the next search gets 2, not 1.
// Two GetPath calls return distinct tables of equal length.
TEST(AIScriptTest, MapsPathsAndMessages)
{
    TempFolder game;
    game.Write("main.lua", R"(
        local ai = Tarn.AI
        Tarn.Debug('loaded ' .. tostring(ai ~= nil))
        local id
        function Init()
          ai:SetMapSize(6, 1)
          ai:SetMapTile(2.5, 0, true)
          ai:SetMapTile(3.5, 0, true)
          ai:ProcessMapGroups()
          Tarn.Debug(table.concat(ai:GetNearestTiles(2, 0, 3), ','))
          local ok, e = pcall(ai.SetMapTile, ai, 1, 1, 1)
          Tarn.Debug(e)
          ai:SetMapSize(5, 1)
          ai:ProcessMapGroups()
          id = ai:BeginPathfinding(0, 0, 4, 0)
          Tarn.Debug('id ' .. id)
        end
        local frames = 0
        function Update()
          frames = frames + 1
          if id and ai:IsPathFound(id) then
            local a, b = ai:GetPath(id), ai:GetPath(id)
            Tarn.Debug(table.concat(a, ',') .. ' ' .. tostring(a ~= b and #a == #b))
            ai:DeleteAllPaths()
            Tarn.Debug('next ' .. ai:BeginPathfinding(0, 0, 0, 0))
            Tarn.Debug('found ' .. tostring(ai:IsPathFound(id)) .. ' ' .. #ai:GetPath(id))
            ai:DeletePath(1234)
            id = nil
          end
        end
        function Draw() end)");
    // The run ends after 300 frames, so the search must finish within them for the path lines to
    // be printed.
    const TarnResult r = RunTarn({"--frames", "300", "--exit-on-error"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "loaded true\n"
                     "0,1,3,5\n"  // columns 2 and 4 were blocked
                     "No matching overload found, candidates:\nTarn.AI:SetMapTile(number, number, boolean)\n"
                     "id 1\n"
                     "1,0,2,0,3,0,4,0 true\n"
                     "next 2\n"
                     "found true 0\n");
    EXPECT_EQ(r.err, "Incorrect path ID : 1\nPath 1 is processing\n");
}

// Eight searches across a 2000 by 2000 map start in Init, and the run lasts only two frames, so
// the process exits while they are still queued or running.
TEST(AIScriptTest, ClosingWhileSearchesRunEndsCleanly)
{
    TempFolder game;
    game.Write("main.lua", R"(
        function Init()
          Tarn.AI:SetMapSize(2000, 2000)
          Tarn.AI:ProcessMapGroups()
          for i = 1, 8 do Tarn.AI:BeginPathfinding(0, 0, 1999, 1999 - i) end
        end
        function Update() end
        function Draw() end)");
    const TarnResult r = RunTarn({"--frames", "2"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // An empty stderr means closing with searches pending printed no path messages.
    EXPECT_EQ(r.err, "");
}

}  // namespace
