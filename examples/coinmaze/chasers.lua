-- The chasers: each walks from tile to tile along routes that Tarn.AI searches
-- on worker threads. As a chaser sets off towards a tile, it asks for the route
-- from that tile to its target, so the search has a whole step to finish. If a
-- search is still running when the step ends, the chaser waits for it: that keeps
-- runs with --fixed-dt the same every time, whatever the threads' timing.

local G, ai = Tarn.Graphics, Tarn.AI
local COLORS = { { 255, 70, 70 }, { 90, 220, 255 }, { 255, 150, 220 }, { 255, 170, 60 } }
local CATCH_DISTANCE = 0.6   -- tiles between centres
local chasers = {}
local list = {}

-- Where chaser number i heads for: the first hunts the player's tile, the others
-- aim a few tiles ahead of the player to cut it off. A target in a wall is fine:
-- Tarn.AI then leads as close to it as the maze allows.
local function Target(i, player, maze)
  local ahead = (i - 1) * 4
  local x = math.max(0, math.min(maze.width - 1, player.x + player.dx * ahead))
  local y = math.max(0, math.min(maze.height - 1, player.y + player.dy * ahead))
  return x, y
end

local function AskForRoute(chaser, i, player, maze)
  local x, y = Target(i, player, maze)
  chaser.request = ai:BeginPathfinding(chaser.x, chaser.y, x, y)
end

-- Takes one step along the route asked for; a chaser already on its target stays.
local function TakeStep(chaser)
  while not ai:IsPathFound(chaser.request) do G:Sleep(0.001) end
  local route = ai:GetPath(chaser.request)   -- { x1, y1, x2, y2, ... }
  ai:DeletePath(chaser.request)
  chaser.fromX, chaser.fromY = chaser.x, chaser.y
  chaser.x, chaser.y = route[1], route[2]
end

-- Puts one chaser on each start tile; speed in tiles per second.
function chasers.Reset(starts, speed, player, maze)
  ai:DeleteAllPaths()
  list = {}
  for i, start in ipairs(starts) do
    local chaser = { x = start.x, y = start.y, fromX = start.x, fromY = start.y, progress = 0, speed = speed }
    AskForRoute(chaser, i, player, maze)
    list[i] = chaser
  end
end

local function Position(chaser)
  local t = chaser.progress
  return chaser.fromX + (chaser.x - chaser.fromX) * t, chaser.fromY + (chaser.y - chaser.fromY) * t
end

function chasers.Update(dt, player, maze)
  for i, chaser in ipairs(list) do
    chaser.progress = chaser.progress + dt * chaser.speed
    if chaser.progress >= 1 then
      TakeStep(chaser)
      chaser.progress = chaser.progress - 1
      AskForRoute(chaser, i, player, maze)
    end
  end
end

-- The distance in tiles from the player to the nearest chaser.
function chasers.Nearest(player)
  local px, py = player.Position()
  local nearest = math.huge
  for _, chaser in ipairs(list) do
    local x, y = Position(chaser)
    nearest = math.min(nearest, math.sqrt((x - px) ^ 2 + (y - py) ^ 2))
  end
  return nearest
end

function chasers.Catch(player) return chasers.Nearest(player) < CATCH_DISTANCE end

-- A round head on a body with a ragged hem, and eyes that look where it goes.
function chasers.Draw(maze)
  for i, chaser in ipairs(list) do
    local cx, cy = maze.Center(Position(chaser))
    local color = COLORS[(i - 1) % #COLORS + 1]
    G:SetColor(color[1], color[2], color[3], 255)
    G:DrawCircle(cx, cy - 2, 12, true)
    G:SetColor(color[1], color[2], color[3], 255)
    G:DrawPolygon(true, cx - 12, cy - 2, cx + 12, cy - 2, cx + 12, cy + 13, cx + 6, cy + 8, cx, cy + 13,
      cx - 6, cy + 8, cx - 12, cy + 13)
    local lookX, lookY = chaser.x - chaser.fromX, chaser.y - chaser.fromY
    for side = -1, 1, 2 do
      G:SetColor(255, 255, 255, 255)
      G:DrawCircle(cx + side * 5, cy - 3, 4, true)
      G:SetColor(20, 20, 60, 255)
      G:DrawCircle(cx + side * 5 + lookX * 2, cy - 3 + lookY * 2, 2, true)
    end
  end
end

return chasers
