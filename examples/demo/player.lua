-- The player's walker: the arrow keys move it through the arena's corridors,
-- the mouse wheel zooms it, and a marker follows the mouse, lit red, green and
-- blue by the left, right and middle buttons held.

local G, input, keys = Tarn.Graphics, Tarn.Input, Tarn.Keys
local SPEED = 160             -- pixels per second
local BODY = 20               -- the square that collides with walls, whatever the zoom
local MIN_ZOOM, MAX_ZOOM = 1, 5

local player = { x = 0, y = 0, zoom = 2, facing = 1, walking = false }
local image, arena, tile, top, smallFont

local function IsWall(px, py)
  local column, row = math.floor(px / tile) + 1, math.floor((py - top) / tile) + 1
  local line = arena[row]
  return not line or column < 1 or column > #line or line:sub(column, column) == "#"
end

local function Fits(x, y)
  local half = BODY / 2
  return not (IsWall(x - half, y - half) or IsWall(x + half - 1, y - half)
    or IsWall(x - half, y + half - 1) or IsWall(x + half - 1, y + half - 1))
end

-- setup: image (the walker strip), arena (rows of '#' and '.'), tile, top,
-- and the tile to start on (column, row counted from 0). saved: what Save
-- gave before a reload, or nil.
function player.Init(setup, saved)
  image, arena, tile, top = setup.image, setup.arena, setup.tile, setup.top
  player.x = (setup.column + 0.5) * tile
  player.y = top + (setup.row + 0.5) * tile
  if saved then player.x, player.y, player.zoom, player.facing = saved.x, saved.y, saved.zoom, saved.facing end
  smallFont = G:LoadFont("fonts/DejaVuSerif-Bold.ttf", 16)
end

-- Plain data to carry across a developer-mode reload.
function player.Save()
  return { x = player.x, y = player.y, zoom = player.zoom, facing = player.facing }
end

function player.Update(dt)
  local dx, dy = 0, 0
  if input:IsDown(keys.Left) then dx = dx - 1 end
  if input:IsDown(keys.Right) then dx = dx + 1 end
  if input:IsDown(keys.Up) then dy = dy - 1 end
  if input:IsDown(keys.Down) then dy = dy + 1 end
  if dx ~= 0 then player.facing = dx end
  player.walking = dx ~= 0 or dy ~= 0
  -- One axis at a time, so the walker slides along a wall it runs into.
  local step = SPEED * math.min(dt, 0.05)
  if Fits(player.x + dx * step, player.y) then player.x = player.x + dx * step end
  if Fits(player.x, player.y + dy * step) then player.y = player.y + dy * step end

  player.zoom = math.max(MIN_ZOOM, math.min(MAX_ZOOM, player.zoom + input:GetMouseWheelDelta()))
end

local function DrawMarker()
  local mx, my = input:GetMouseX(), input:GetMouseY()
  -- Guides through the pointer to the window's edges show where it is.
  G:SetColor(255, 255, 255, 40)
  G:DrawLine(0, my, G:GetWidth(), my)
  G:SetColor(255, 255, 255, 40)
  G:DrawLine(mx, 0, mx, G:GetHeight())
  G:SetColor(input:IsDown(keys.MouseLeft) and 255 or 50, input:IsDown(keys.MouseRight) and 255 or 50,
    input:IsDown(keys.MouseMiddle) and 255 or 50, 255)
  G:DrawRectangle(mx - 6, my - 6, 12, 12, true)
  G:DrawRectangle(mx - 7, my - 7, 14, 14, false)
end

function player.Draw(time)
  local frame = player.walking and math.floor(time * 10) % 4 or 0
  local size = 16 * player.zoom
  local left, upper = math.floor(player.x - size / 2), math.floor(player.y - size / 2)
  G:SetColor(255, 200, 140, 255)
  G:SetClipping(frame * 16, 0, 16, 16)
  -- A mirrored image extends to the left of where it is drawn.
  G:SetScale(player.zoom * player.facing, player.zoom)
  G:DrawImage(image, player.facing < 0 and left + size or left, upper)
  DrawMarker()
  -- The pointer in words, along the bottom edge.
  local buttons = ""
  for _, name in ipairs({ "MouseLeft", "MouseRight", "MouseMiddle" }) do
    if input:IsDown(keys[name]) then buttons = buttons .. " " .. name end
  end
  G:SetColor(200, 200, 220, 255)
  G:DrawText(string.format("mouse %d, %d%s      arrows walk, wheel zooms", input:GetMouseX(), input:GetMouseY(),
                            buttons), 8, G:GetHeight() - 24, smallFont)
end

return player
