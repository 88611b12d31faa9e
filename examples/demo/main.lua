-- Tarn demo game: a walker crosses an arena on background paths, under a
-- scrolling night sky, while a star spins and a wipe opens the scene. The
-- player walks the arena too: arrow keys, mouse wheel to zoom (player.lua).
-- Music, a hum circling the listener, effects on Space and Return (sound.lua).
-- Its pictures ship in assets.pak, packed from assets/ by tarn-pack at build
-- time (tools/make-demo-art.py draws them), together with a serif font the
-- build copies in from the system's DejaVu fonts.

local G, ai = Tarn.Graphics, Tarn.AI
local player = require("player")
local sound = require("sound")
local TILE, TOP = 32, 120

local arena = {
  "#########################",
  "#.......................#",
  "#....######.............#",
  "#.........#......####...#",
  "#.........#.........#...#",
  "#...###...#.........#...#",
  "#.....#.............#...#",
  "#.....#######.......#...#",
  "#...................#...#",
  "#.........####..........#",
  "#............#..........#",
  "#............#....#######",
  "#.......................#",
  "#########################",
}
local width, height = #arena[1], #arena
local corners = { {1, 1}, {23, 12}, {1, 12}, {23, 1} }

local art = {}
local titleFont = 0   -- 0 until loaded: text then falls back to the built-in font
local time, frames = 0, 0
local unit = { x = 1, y = 1, fromX = 1, fromY = 1, progress = 1, route = nil, step = 0, target = 1, request = nil }

local function BuildArena()
  ai:SetMapSize(width, height)
  for y = 1, height do
    for x = 1, width do
      if arena[y]:sub(x, x) == "#" then ai:SetMapTile(x - 1, y - 1, true) end
    end
  end
  ai:ProcessMapGroups()
end

-- Routes are searched in the background while the walker is on its way:
-- the next leg is asked for as soon as the current one starts. When a leg
-- ends before its successor is ready, the walker waits for it, so a run
-- with --fixed-dt is the same every time, whatever the threads' timing.
local function RequestRoute(fromX, fromY, target)
  local goal = corners[target]
  unit.request = ai:BeginPathfinding(fromX, fromY, goal[1], goal[2])
  unit.requestTarget = target
end

local function TakeRoute()
  while not ai:IsPathFound(unit.request) do G:Sleep(0.001) end
  unit.route, unit.step = ai:GetPath(unit.request), 0
  ai:DeletePath(unit.request)
  unit.target = unit.requestTarget
  local last = #unit.route
  RequestRoute(unit.route[last - 1], unit.route[last], unit.target % #corners + 1)
end

-- In developer mode (tarn --dev) a saved script restarts the game; the plain
-- data Reloading returns comes back as Init's argument, so the player stays
-- where it was while you edit. A normal start passes nothing.
function Reloading()
  return { player = player.Save() }
end

function Init(kept)
  G:Rename("Tarn demo")
  Tarn.IO:AddArchive("assets.pak")
  for _, name in ipairs({ "walker", "star", "sky", "wipe", "wall" }) do
    art[name] = G:LoadImage("gfx/" .. name .. ".png")
    G:SetImageFiltering(art[name], false)
  end
  titleFont = G:LoadFont("fonts/DejaVuSerif-Bold.ttf", 40)
  Tarn.Debug("Tarn demo: " .. #Tarn.IO:GetFiles("gfx/") .. " pictures from assets.pak")
  BuildArena()
  RequestRoute(unit.x, unit.y, 2)
  player.Init({ image = art.walker, arena = arena, tile = TILE, top = TOP, column = 12, row = 8 },
              kept and kept.player)
  sound.Init()
end

local function UpdateUnit(dt)
  if not unit.route then TakeRoute() end
  unit.progress = unit.progress + dt * 6   -- tiles per second
  if unit.progress < 1 then return end
  if unit.step * 2 < #unit.route then
    unit.fromX, unit.fromY = unit.x, unit.y
    unit.x, unit.y = unit.route[unit.step * 2 + 1], unit.route[unit.step * 2 + 2]
    unit.step, unit.progress = unit.step + 1, 0
  else
    unit.route = nil
  end
end

function Update(dt)
  time, frames = time + dt, frames + 1
  UpdateUnit(dt)
  player.Update(dt)
  sound.Update(dt)
end

local function DrawArena()
  for y = 1, height do
    for x = 1, width do
      if arena[y]:sub(x, x) == "#" then
        G:SetScale(2, 2)
        G:DrawImage(art.wall, (x - 1) * TILE, TOP + (y - 1) * TILE)
      end
    end
  end
  -- Goal markers: outlined squares, the current target filled.
  for i, corner in ipairs(corners) do
    G:SetColor(80, 200, 255, i == unit.target and 120 or 255)
    G:DrawRectangle(corner[1] * TILE + 4, TOP + corner[2] * TILE + 4, TILE - 8, TILE - 8, i == unit.target)
  end
end

local function DrawUnit()
  local t = math.min(unit.progress, 1)
  local px = (unit.fromX + (unit.x - unit.fromX) * t) * TILE
  local py = TOP + (unit.fromY + (unit.y - unit.fromY) * t) * TILE
  -- The route ahead as a line from tile centre to tile centre.
  if unit.route then
    local lastX, lastY = px + TILE / 2, py + TILE / 2
    for i = unit.step, #unit.route / 2 - 1 do
      local nx, ny = unit.route[i * 2 + 1] * TILE + TILE / 2, TOP + unit.route[i * 2 + 2] * TILE + TILE / 2
      G:SetColor(255, 220, 120, 140)
      G:DrawLine(lastX, lastY, nx, ny)
      lastX, lastY = nx, ny
    end
  end
  local frame = math.floor(time * 8) % 4
  G:SetClipping(frame * 16, 0, 16, 16)
  G:SetScale(unit.x < unit.fromX and -2 or 2, 2)
  G:DrawImage(art.walker, unit.x < unit.fromX and px + TILE or px, py)
end

function Draw()
  -- Night sky scrolling left, a second layer slower and fainter.
  G:DrawParallax(art.sky, 0, 0, G:GetWidth(), TOP, -math.floor(time * 20), 0)
  G:SetColor(255, 255, 255, 90)
  G:DrawParallax(art.sky, 0, 0, G:GetWidth(), TOP, -math.floor(time * 7), 17)

  -- A spinning, pulsing star.
  local pulse = 1.5 + 0.5 * math.sin(time * 3)
  G:SetRotation(time * 2)
  G:SetScale(pulse, pulse)
  G:DrawImage(art.star, 700, 40)

  DrawArena()
  DrawUnit()
  player.Draw(time)
  sound.Draw()

  -- Frame around the arena.
  G:SetColor(255, 255, 255, 60)
  G:DrawRectangle(0, TOP, width * TILE - 1, height * TILE - 1, false)

  -- A title in the packed font with a soft shadow, and a caption in the built-in font.
  G:SetColor(0, 0, 0, 140)
  G:DrawText("Tarn", 23, 23, titleFont)
  G:SetColor(255, 230, 160, 255)
  G:DrawText("Tarn", 20, 20, titleFont)
  local caption = unit.route and ("walking to corner " .. unit.target) or "looking for a path"
  G:SetColor(200, 220, 255, 220)
  G:DrawText(caption, G:GetWidth() - 20 - G:GetTextWidth(caption, 0), 76, 0)   -- right-aligned

  -- The opening wipe: everything not yet revealed stays dark.
  if time < 2.5 then G:DrawTransition(art.wipe, time / 2) end
end
