-- Camera example: a walker explores a field three times the window's size.
-- The camera follows it smoothly, the mouse wheel zooms, and the tile under
-- the pointer is picked through the camera. The ground is drawn once into an
-- image; a corner map shows the whole field inside a scissor; the walker's
-- lamp is added light.
-- Arrow keys walk (left alone, the walker strolls in a circle), the wheel
-- zooms, Escape quits. docs/graphics.md, "Drawing like other engines", has
-- the idioms used here.

local G, input, keys = Tarn.Graphics, Tarn.Input, Tarn.Keys
local TILE, COLUMNS, ROWS = 32, 75, 56
local FIELD_W, FIELD_H = TILE * COLUMNS, TILE * ROWS
local SPEED = 180                 -- pixels per second
local MAP_W, MAP_H = 160, 120     -- the corner map

local ground, arrow, glow         -- images
local small                       -- font
local walker = { x = FIELD_W / 2 + 300, y = FIELD_H / 2, angle = math.pi / 2 }
local camera = { x = walker.x, y = walker.y, zoom = 1.5 }
local trees = {}
local time = 0

-- A width x height image whose pixel (x, y) has the colour colorAt(x, y) gives.
local function Paint(width, height, colorAt)
  local image = G:CreateImage(width, height)
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      G:SetColor(colorAt(x, y))
      G:SetImagePixel(image, x, y)
    end
  end
  return image
end

-- The field, drawn once into an image: grass tiles, a sandy cross of paths.
local function DrawGround()
  ground = G:CreateImage(FIELD_W, FIELD_H)
  G:SetTarget(ground)
  for row = 0, ROWS - 1 do
    for column = 0, COLUMNS - 1 do
      local shade = (row + column) % 2 == 0 and 0 or 10
      if row == math.floor(ROWS / 2) or column == math.floor(COLUMNS / 2) then
        G:SetColor(200 - shade, 180 - shade, 120, 255)
      else
        G:SetColor(60, 130 - shade, 60, 255)
      end
      G:DrawRectangle(column * TILE, row * TILE, TILE, TILE, true)
    end
  end
  G:ResetTarget()
end

function Init()
  G:Rename("Tarn camera")
  -- Pixel art: the images made from here on stay sharp when the camera zooms.
  G:SetDefaultFiltering(false)
  DrawGround()
  -- An arrow pointing right, turned to where the walker goes.
  arrow = Paint(16, 16, function(x, y)
    local inside = math.abs(y - 7.5) <= (16 - x) / 2
    return 255, 230, 90, inside and 255 or 0
  end)
  G:SetDefaultFiltering(true)
  -- The lamp's light: white fading out from the middle.
  glow = Paint(64, 64, function(x, y)
    local d = math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2) / 32
    return 255, 220, 150, math.max(0, 1 - d) * 120
  end)
  small = G:LoadDefaultFont(16)
  -- Trees at the same places in every run (the high bits of a simple generator).
  local seed = 7
  local function Random(range)
    seed = (seed * 1103515245 + 12345) % 2147483648
    return math.floor(seed / 65536) % range
  end
  for i = 1, 300 do trees[i] = { x = Random(FIELD_W), y = Random(FIELD_H), size = 10 + Random(12) } end
end

local function Walk(dt)
  local dx, dy = 0, 0
  if input:IsDown(keys.Left) then dx = dx - 1 end
  if input:IsDown(keys.Right) then dx = dx + 1 end
  if input:IsDown(keys.Up) then dy = dy - 1 end
  if input:IsDown(keys.Down) then dy = dy + 1 end
  if dx == 0 and dy == 0 then
    -- Strolling: along a circle round the middle of the field.
    local cx, cy = FIELD_W / 2, FIELD_H / 2
    dx, dy = -(walker.y - cy), walker.x - cx
  end
  local length = math.sqrt(dx * dx + dy * dy)
  walker.x = math.max(0, math.min(FIELD_W, walker.x + dx / length * SPEED * dt))
  walker.y = math.max(0, math.min(FIELD_H, walker.y + dy / length * SPEED * dt))
  walker.angle = math.atan2(dy, dx)
end

function Update(dt)
  time = time + dt
  if input:IsPressed(keys.Escape) or input:IsReleased(keys.Escape) then G:Close() end
  Walk(dt)
  -- The camera catches up with the walker a little every frame.
  local follow = 1 - math.exp(-4 * dt)
  camera.x = camera.x + (walker.x - camera.x) * follow
  camera.y = camera.y + (walker.y - camera.y) * follow
  local wheel = input:GetMouseWheelDelta()
  camera.zoom = math.max(0.5, math.min(4, camera.zoom * 1.15 ^ wheel))
end

-- The camera: the point it looks at in the middle of the window, zoomed.
local function UseCamera()
  G:Translate(G:GetWidth() / 2, G:GetHeight() / 2)
  G:Scale(camera.zoom, camera.zoom)
  G:Translate(-camera.x, -camera.y)
end

local function DrawWorld()
  G:DrawImage(ground, 0, 0)
  -- Only the trees the window shows: its corners taken back into the field.
  local left, top = G:ToWorld(0, 0)
  local right, bottom = G:ToWorld(G:GetWidth(), G:GetHeight())
  for _, tree in ipairs(trees) do
    if tree.x > left - 40 and tree.x < right + 40 and tree.y > top - 40 and tree.y < bottom + 40 then
      G:SetColor(0, 0, 0, 90)
      G:DrawEllipse(tree.x + 4, tree.y + tree.size * 0.8, tree.size, tree.size * 0.4, true)
      G:SetColor(30, 90 + tree.size * 4, 40, 255)
      G:DrawCircle(tree.x, tree.y, tree.size, true)
    end
  end
  -- The walker, turned about its middle.
  G:SetOrigin(8, 8)
  G:SetRotation(walker.angle)
  G:DrawImage(arrow, walker.x, walker.y)
  G:SetBlendMode("add")
  G:SetOrigin(32, 32)
  G:SetScale(3, 3)
  G:DrawImage(glow, walker.x, walker.y)
  G:SetBlendMode("alpha")
  -- The tile under the pointer, once it has moved over the window.
  local mx, my = input:GetMouseX(), input:GetMouseY()
  if mx ~= 0 or my ~= 0 then
    local wx, wy = G:ToWorld(mx, my)
    G:SetColor(255, 255, 255, 200)
    G:SetLineWidth(2)
    G:DrawRectangle(math.floor(wx / TILE) * TILE, math.floor(wy / TILE) * TILE, TILE, TILE, false)
  end
end

-- The whole field in the top right corner, with the part the window shows.
local function DrawMap()
  local x = G:GetWidth() - MAP_W - 10
  G:SetScissor(x, 10, MAP_W, MAP_H)
  G:PushTransform()
  G:Translate(x, 10)
  G:Scale(MAP_W / FIELD_W, MAP_H / FIELD_H)
  G:DrawImage(ground, 0, 0)
  G:SetColor(255, 230, 90, 255)
  G:DrawCircle(walker.x, walker.y, 40, true)
  local w, h = G:GetWidth() / camera.zoom, G:GetHeight() / camera.zoom
  G:SetLineWidth(2)
  G:DrawRectangle(camera.x - w / 2, camera.y - h / 2, w, h, false)
  G:PopTransform()
  G:ClearScissor()
  G:SetColor(255, 255, 255, 160)
  G:DrawRectangle(x, 10, MAP_W, MAP_H, false)
end

function Draw()
  G:PushTransform()
  UseCamera()
  DrawWorld()
  G:PopTransform()
  DrawMap()
  G:SetColor(255, 255, 255, 220)
  G:DrawText(string.format("zoom %.2f   arrows walk, wheel zooms", camera.zoom), 10, 10, small)
end
