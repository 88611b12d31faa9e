-- Pixel art example: the game draws at 160 x 120 into an image, which is
-- then drawn to the window enlarged by the largest whole factor that fits,
-- sharp (nearest filtering), so every game pixel is a square of window
-- pixels. The text is a bitmap font cut from assets/font.png (made by
-- make_font.py beside this file).
-- Left and right walk, Up or Space jumps, Escape quits. docs/graphics.md,
-- "Drawing like other engines", has the idioms used here.

local G, input, keys = Tarn.Graphics, Tarn.Input, Tarn.Keys

-- True once per press of k: when it goes down, or when a tap went down and up
-- between two frames (IsPressed alone misses such a tap). Asked every frame.
local seenDown = {}
local function Tapped(k)
  local tapped = input:IsPressed(k) or (input:IsReleased(k) and not seenDown[k])
  seenDown[k] = input:IsDown(k)
  return tapped
end
local WIDTH, HEIGHT = 160, 120    -- the game's own pixels
local GROUND = 100                -- the row the hero stands on
local GRAVITY, JUMP, SPEED = 420, 150, 60

local screen                      -- the 160 x 120 image everything is drawn into
local font                        -- the bitmap font
local heroRight, heroLeft, coin   -- sprites
local hero = { x = 20, y = GROUND, vy = 0, facing = 1, step = 0 }
local coins = {}
local collected, time = 0, 0

-- Sprites as text: each character a pixel, looked up in the palette ('.': clear).
local PALETTE = {
  k = { 30, 24, 40 }, s = { 250, 200, 160 }, r = { 200, 60, 60 },
  b = { 60, 90, 200 }, y = { 250, 210, 60 }, o = { 200, 140, 30 },
}
local HERO = {
  "..kkkk..",
  ".krrrrk.",
  ".kssks..",
  ".kssss..",
  "..kbbk..",
  ".kbbbbk.",
  ".ksbbsk.",
  "..kbbk..",
  "..k..k..",
  ".kk..kk.",
}
local COIN = {
  ".kkk.",
  "kyyok",
  "kyyok",
  "kyyok",
  ".kkk.",
}

-- An image painted from rows of palette letters, mirrored when asked.
local function Sprite(rows, mirrored)
  local width, height = #rows[1], #rows
  local image = G:CreateImage(width, height)
  for y = 1, height do
    for x = 1, width do
      local colour = PALETTE[rows[y]:sub(x, x)]
      if colour then
        G:SetColor(colour[1], colour[2], colour[3], 255)
        G:SetImagePixel(image, mirrored and width - x or x - 1, y - 1)
      end
    end
  end
  return image
end

function Init()
  G:Rename("Tarn pixel art")
  -- Images made from here on are sampled sharp: enlarged, a pixel stays a square.
  G:SetDefaultFiltering(false)
  Tarn.IO:AddArchive("assets.pak")
  screen = G:CreateImage(WIDTH, HEIGHT)
  font = G:LoadImageFont("font.png", " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:!?-/'")
  heroRight, heroLeft = Sprite(HERO, false), Sprite(HERO, true)
  coin = Sprite(COIN, false)
  for i = 0, 7 do coins[#coins + 1] = { x = 30 + i * 16, y = GROUND - 14 - (i % 3) * 10 } end
end

function Update(dt)
  time = time + dt
  if input:IsPressed(keys.Escape) or input:IsReleased(keys.Escape) then G:Close() end
  local jump = Tapped(keys.Up)
  jump = Tapped(keys.Space) or jump
  local move = 0
  if input:IsDown(keys.Left) then move = move - 1 end
  if input:IsDown(keys.Right) then move = move + 1 end
  if move ~= 0 then hero.facing = move end
  hero.x = math.max(0, math.min(WIDTH - 8, hero.x + move * SPEED * dt))
  hero.step = move ~= 0 and hero.step + dt or 0
  local onGround = hero.y >= GROUND
  if onGround and jump then hero.vy = -JUMP end
  hero.vy = hero.vy + GRAVITY * dt
  hero.y = math.min(GROUND, hero.y + hero.vy * dt)
  if hero.y >= GROUND then hero.vy = 0 end
  -- A coin is taken when the hero's box touches it.
  for _, c in ipairs(coins) do
    if not c.taken and math.abs(hero.x + 4 - (c.x + 2)) < 6 and math.abs(hero.y - 5 - (c.y + 2)) < 7 then
      c.taken = true
      collected = collected + 1
    end
  end
end

-- Text with a dark shadow one game pixel down and right.
local function Print(text, x, y, r, g, b)
  G:SetColor(30, 24, 40, 255)
  G:DrawText(text, x + 1, y + 1, font)
  G:SetColor(r, g, b, 255)
  G:DrawText(text, x, y, font)
end

-- The scene at the game's size: sky, hills, ground, coins, hero, text.
local function DrawScene()
  G:Clear(90, 160, 220, 255)
  G:SetColor(130, 190, 235, 255)
  G:DrawRectangle(0, 40, WIDTH, 30, true)
  G:SetColor(250, 240, 180, 255)
  G:DrawCircle(130, 24, 9, true)
  -- Hills, the far ones paler (the colour, like all draw state, is for one draw).
  G:SetColor(110, 160, 120, 255)
  G:DrawPolygon(true, 40, 100, 85, 55, 130, 100)
  G:SetColor(70, 130, 90, 255)
  G:DrawPolygon(true, 0, 100, 30, 62, 60, 100)
  G:SetColor(70, 130, 90, 255)
  G:DrawPolygon(true, 105, 100, 140, 70, 175, 100)
  G:SetColor(120, 80, 50, 255)
  G:DrawRectangle(0, GROUND, WIDTH, HEIGHT - GROUND, true)
  G:SetColor(80, 170, 70, 255)
  G:DrawRectangle(0, GROUND, WIDTH, 3, true)
  for _, c in ipairs(coins) do
    -- Coins bob by whole game pixels.
    if not c.taken then G:DrawImage(coin, c.x, c.y + math.floor(math.sin(time * 4 + c.x) * 1.5 + 0.5)) end
  end
  local bob = (hero.step * 8) % 2 < 1 and 0 or 1
  G:DrawImage(hero.facing > 0 and heroRight or heroLeft, math.floor(hero.x), math.floor(hero.y) - 10 - bob)
  Print("PIXEL ART", 4, 4, 255, 255, 255)
  Print(string.format("COINS %d/%d", collected, #coins), 4, 12, 250, 210, 60)
  if collected == #coins then Print("ALL FOUND!", 58, 50, 255, 120, 120) end
  Print("ARROWS: WALK, UP: JUMP", 4, 110, 230, 230, 230)
end

function Draw()
  G:SetTarget(screen)
  DrawScene()
  G:ResetTarget()
  -- The largest whole enlargement that fits, centred; the rest of the window stays black.
  local scale = math.max(1, math.min(math.floor(G:GetWidth() / WIDTH), math.floor(G:GetHeight() / HEIGHT)))
  G:SetScale(scale, scale)
  G:DrawImage(screen, math.floor((G:GetWidth() - WIDTH * scale) / 2), math.floor((G:GetHeight() - HEIGHT * scale) / 2))
end
