-- Tarn demo game. Grows as the engine's modules arrive.
-- Its assets ship in assets.pak, built from assets/ by tarn-pack at build time.

local ai = Tarn.AI
local frames, elapsed = 0, 0

-- The arena: '#' blocks. A unit walks between the corners around the walls.
local arena = {
  "####################",
  "#..................#",
  "#....####..........#",
  "#.......#....###...#",
  "#.......#......#...#",
  "#..............#...#",
  "####################",
}
local width, height = #arena[1], #arena
local corners = { {1, 1}, {18, 5}, {1, 5}, {18, 1} }
local unit = { x = 1, y = 1, route = nil, step = 0, target = 1, request = nil, timer = 0 }

local function BuildArena()
  ai:SetMapSize(width, height)
  for y = 1, height do
    for x = 1, width do
      if arena[y]:sub(x, x) == "#" then ai:SetMapTile(x - 1, y - 1, true) end
    end
  end
  ai:ProcessMapGroups()
end

local function RequestNextRoute()
  unit.target = unit.target % #corners + 1
  local goal = corners[unit.target]
  unit.request = ai:BeginPathfinding(unit.x, unit.y, goal[1], goal[2])
end

function Init()
  Tarn.Debug("Tarn demo: Init")
  Tarn.IO:AddArchive("assets.pak")
  local levels = Tarn.IO:GetFiles("levels/")
  table.sort(levels)
  for _, level in ipairs(levels) do
    Tarn.Debug("level " .. Tarn.IO:GetName(level) .. " (" .. Tarn.IO:GetExtension(level) .. ")")
  end
  Tarn.Debug("XOR round trip: " .. Tarn.XOR(Tarn.XOR("hello", 42), 42))
  BuildArena()
  RequestNextRoute()
end

function Update(dt)
  frames = frames + 1
  elapsed = elapsed + dt

  -- Poll the search; it runs in the background.
  if unit.request and ai:IsPathFound(unit.request) then
    unit.route, unit.step = ai:GetPath(unit.request), 0
    ai:DeletePath(unit.request)
    unit.request = nil
  end

  -- Walk one tile every tenth of a second.
  unit.timer = unit.timer + dt
  if unit.route and unit.timer >= 0.1 then
    unit.timer = 0
    if unit.step * 2 < #unit.route then
      unit.x, unit.y = unit.route[unit.step * 2 + 1], unit.route[unit.step * 2 + 2]
      unit.step = unit.step + 1
    else
      Tarn.Debug(string.format("unit reached (%d, %d)", unit.x, unit.y))
      unit.route = nil
      RequestNextRoute()
    end
  end
end

function Draw()
  if frames % 100 == 0 then
    Tarn.Debug(string.format("frame %d, %.2f s, %.0f fps, unit at (%d, %d)",
      frames, elapsed, frames / elapsed, unit.x, unit.y))
  end
end
