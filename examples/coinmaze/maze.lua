-- The maze: walls, coins and the starting tiles, read from a text file.
--   #  wall          .  floor with a coin       (space)  bare floor
--   P  the player's start                       C        a chaser's start
-- Tiles are counted from 0, x to the right and y down, as Tarn.AI counts them.

local G, ai = Tarn.Graphics, Tarn.AI
local maze = { TILE = 32, TOP = 56, width = 0, height = 0 }
local rows = {}    -- rows[y] is line y of the file
local coins = {}   -- coins[y * width + x] is true where a coin lies
local coinCount = 0

local function TileAt(x, y)
  local row = rows[y]
  if not row or x < 0 or x >= #row then return "#" end
  return row:sub(x + 1, x + 1)
end

-- Reads the maze and hands its walls to Tarn.AI, which searches the chasers' routes.
function maze.Load(path)
  local text = Tarn.IO:ReadFile(path) or error(path .. " is missing")
  rows, maze.height = {}, 0
  for line in text:gmatch("[^\r\n]+") do
    rows[maze.height], maze.height = line, maze.height + 1
  end
  maze.width = #rows[0]
  maze.chaserStarts = {}
  ai:SetMapSize(maze.width, maze.height)
  for y = 0, maze.height - 1 do
    for x = 0, maze.width - 1 do
      local tile = TileAt(x, y)
      if tile == "#" then ai:SetMapTile(x, y, true) end
      if tile == "P" then maze.playerStart = { x = x, y = y } end
      if tile == "C" then table.insert(maze.chaserStarts, { x = x, y = y }) end
    end
  end
  ai:ProcessMapGroups()   -- after the last wall: paths need the walkable regions
  assert(maze.playerStart, path .. " has no player start (P)")
end

function maze.IsWall(x, y) return TileAt(x, y) == "#" end

-- Puts a coin back on every coin tile.
function maze.FillCoins()
  coinCount = 0
  for y = 0, maze.height - 1 do
    for x = 0, maze.width - 1 do
      local coin = TileAt(x, y) == "."
      coins[y * maze.width + x] = coin
      if coin then coinCount = coinCount + 1 end
    end
  end
end

-- Takes the coin on tile (x, y): true when there was one.
function maze.TakeCoin(x, y)
  local index = y * maze.width + x
  if not coins[index] then return false end
  coins[index], coinCount = false, coinCount - 1
  return true
end

function maze.CoinsLeft() return coinCount end

-- The pixel at the centre of tile (x, y); fractions give the points between tiles.
function maze.Center(x, y)
  return (x + 0.5) * maze.TILE, maze.TOP + (y + 0.5) * maze.TILE
end

function maze.Draw()
  local tile = maze.TILE
  for y = 0, maze.height - 1 do
    for x = 0, maze.width - 1 do
      if maze.IsWall(x, y) then
        G:SetColor(40, 60, 150, 255)
        G:DrawRectangle(x * tile, maze.TOP + y * tile, tile, tile, true)
      end
    end
  end
  -- All coins, then all their rims: each run of one kind of shape is one draw call.
  for pass = 1, 2 do
    for y = 0, maze.height - 1 do
      for x = 0, maze.width - 1 do
        if coins[y * maze.width + x] then
          local cx, cy = maze.Center(x, y)
          if pass == 1 then
            G:SetColor(255, 210, 60, 255)
            G:DrawCircle(cx, cy, 5, true)
          else
            G:SetColor(170, 110, 20, 255)
            G:DrawCircle(cx, cy, 5, false)
          end
        end
      end
    end
  end
end

return maze
