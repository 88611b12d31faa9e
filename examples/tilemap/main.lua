-- Tile map example: a walker crosses a small maze read from a text file,
-- along paths searched in the background while it walks.
--
-- The level comes from assets.pak (packed from assets/ at build time) and is
-- read with Tarn.IO:ReadFile; walls, floor and walker are plain rectangles.

local G, ai = Tarn.Graphics, Tarn.AI
local TILE = 16
local SPEED = 8 -- tiles per second

local map = {}  -- map[y][x] is true for a wall; x and y from 0
local width, height = 0, 0
-- The walker visits these tiles in turn, for ever.
local goals = { {18, 13}, {1, 13}, {18, 1}, {6, 9}, {1, 1} }
local walker = { x = 1, y = 1, fromX = 1, fromY = 1, progress = 1, route = nil, step = 0 }
local nextGoal, pending = 1, nil

local function LoadLevel(path)
  local text = Tarn.IO:ReadFile(path)
  assert(text, path .. " is missing")
  local y = 0
  for line in text:gmatch("[^\n]+") do
    map[y] = {}
    for x = 0, #line - 1 do map[y][x] = line:sub(x + 1, x + 1) == "#" end
    width, y = #line, y + 1
  end
  height = y
  ai:SetMapSize(width, height)
  for ty = 0, height - 1 do
    for tx = 0, width - 1 do
      if map[ty][tx] then ai:SetMapTile(tx, ty, true) end
    end
  end
  ai:ProcessMapGroups()
end

-- Asks for the route from (x, y) to the next goal; the search runs on a
-- worker thread while the walker is still on its current route.
local function RequestRoute(x, y)
  local goal = goals[nextGoal]
  nextGoal = nextGoal % #goals + 1
  pending = ai:BeginPathfinding(x, y, goal[1], goal[2])
end

-- Takes the pending route, waiting for it if the search has not ended yet
-- (rare: it had a whole route's time). Waiting here rather than walking on
-- later keeps runs with --fixed-dt identical.
local function TakeRoute()
  while not ai:IsPathFound(pending) do G:Sleep(0.001) end
  walker.route, walker.step = ai:GetPath(pending), 0
  ai:DeletePath(pending)
  local last = #walker.route
  RequestRoute(walker.route[last - 1], walker.route[last])
end

function Init()
  Tarn.IO:AddArchive("assets.pak")
  G:SetWindow("Tarn tile map", 320, 240, false)
  LoadLevel("level.txt")
  RequestRoute(walker.x, walker.y)
end

function Update(dt)
  if not walker.route then TakeRoute() end
  walker.progress = walker.progress + dt * SPEED
  if walker.progress < 1 then return end
  if walker.step * 2 < #walker.route then
    walker.fromX, walker.fromY = walker.x, walker.y
    walker.x, walker.y = walker.route[walker.step * 2 + 1], walker.route[walker.step * 2 + 2]
    walker.step, walker.progress = walker.step + 1, 0
  else
    walker.route = nil
  end
end

function Draw()
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      if map[y][x] then
        G:SetColor(90, 96, 120, 255)
      else
        G:SetColor(28, 30, 40, 255)
      end
      G:DrawRectangle(x * TILE, y * TILE, TILE, TILE, true)
    end
  end
  -- The rest of the route, tile centre to tile centre.
  local t = math.min(walker.progress, 1)
  local px = (walker.fromX + (walker.x - walker.fromX) * t) * TILE
  local py = (walker.fromY + (walker.y - walker.fromY) * t) * TILE
  if walker.route then
    local lastX, lastY = px + TILE / 2, py + TILE / 2
    for i = walker.step, #walker.route / 2 - 1 do
      local nx, ny = walker.route[i * 2 + 1] * TILE + TILE / 2, walker.route[i * 2 + 2] * TILE + TILE / 2
      G:SetColor(255, 220, 120, 255)
      G:DrawLine(lastX, lastY, nx, ny)
      lastX, lastY = nx, ny
    end
  end
  G:SetColor(120, 220, 140, 255)
  G:DrawRectangle(px + 3, py + 3, TILE - 6, TILE - 6, true)
end
