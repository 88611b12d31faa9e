-- The player: walks from tile to tile and keeps going until a wall stops it.
-- An arrow key chooses the direction; a turn asked for early is taken at the
-- first tile where it fits, and turning back needs no crossing.

local G, input, keys = Tarn.Graphics, Tarn.Input, Tarn.Keys
local SPEED = 6   -- tiles per second
local ARROWS = {
  { key = keys.Left, dx = -1, dy = 0 }, { key = keys.Right, dx = 1, dy = 0 },
  { key = keys.Up, dx = 0, dy = -1 }, { key = keys.Down, dx = 0, dy = 1 },
}
local player = {}

-- Stands on the start tile, heading left: the game begins at once.
function player.Reset(start)
  player.x, player.y, player.fromX, player.fromY = start.x, start.y, start.x, start.y
  player.progress = 1        -- from 0 on (fromX, fromY) to 1 on (x, y)
  player.dx, player.dy = -1, 0
  player.wantX, player.wantY = -1, 0
end

-- Where the player is drawn, in tiles: between the tile it left and the next one.
function player.Position()
  local t = player.progress
  return player.fromX + (player.x - player.fromX) * t, player.fromY + (player.y - player.fromY) * t
end

-- The tile the player is mostly on: coins there are taken.
function player.Tile()
  if player.progress < 0.5 then return player.fromX, player.fromY end
  return player.x, player.y
end

function player.Update(dt, maze)
  for _, arrow in ipairs(ARROWS) do
    if input:IsDown(arrow.key) then player.wantX, player.wantY = arrow.dx, arrow.dy end
  end
  if player.progress < 1 and player.wantX == -player.dx and player.wantY == -player.dy then
    player.x, player.fromX = player.fromX, player.x
    player.y, player.fromY = player.fromY, player.y
    player.dx, player.dy, player.progress = player.wantX, player.wantY, 1 - player.progress
  end
  player.progress = math.min(1, player.progress + dt * SPEED)
  if player.progress < 1 then return end
  -- On a tile: turn where asked if the way is open, then go on unless a wall is ahead.
  if not maze.IsWall(player.x + player.wantX, player.y + player.wantY) then
    player.dx, player.dy = player.wantX, player.wantY
  end
  if not maze.IsWall(player.x + player.dx, player.y + player.dy) then
    player.fromX, player.fromY = player.x, player.y
    player.x, player.y = player.x + player.dx, player.y + player.dy
    player.progress = 0
  end
end

-- A round body with a mouth that opens and closes while it walks, facing its way.
function player.Draw(maze, time)
  local cx, cy = maze.Center(player.Position())
  local mouth = 0.1 + 0.5 * math.abs(math.sin(time * 12))
  local facing = math.atan2(player.dy, player.dx)
  local points = { cx, cy }
  for i = 0, 24 do
    local angle = facing + mouth + (2 * math.pi - 2 * mouth) * i / 24
    table.insert(points, cx + 13 * math.cos(angle))
    table.insert(points, cy + 13 * math.sin(angle))
  end
  G:SetColor(255, 235, 80, 255)
  G:DrawPolygon(true, unpack(points))   -- concave where the mouth is: fine for DrawPolygon
end

return player
