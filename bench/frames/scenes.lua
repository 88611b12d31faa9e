-- The scenes of the whole-frame benchmark, one entry per case, each drawn by
-- both engines: `tarn(G, images, count, frame, state)` with Tarn.Graphics and
-- `love(G, images, count, frame, state)` with love.graphics. `images` holds
-- two 16 x 16 images, `count` is the scene's N and `frame` counts from 1, so
-- that sprites move. `counts` lists the N each scene runs at ({0}: once,
-- N unused). A scene with game logic also has `setup(count)`, whose result
-- is the `state`, and `update(state, frame)`, which both engines run in their
-- update callback. A scene with `compare` names the scene it is measured
-- against (at the same N, in the same run). A new case is one more entry
-- here (and, where it can be drawn without the engine, one more in
-- frames_ceiling.cpp).
local function X(i, frame) return (i * 37 + frame) % 784 end
-- The camera scenes' zoom and turn (radians).
local CAMERA_ZOOM, CAMERA_TURN = 1.25, 0.1
local function Y(i) return (i * 53) % 584 end
local sprites = {1000, 10000, 50000}

-- Game logic in plain Lua tables: particles {x, y, vx, vy, hits} steered
-- towards a point moving on an ellipse, damped, bounced off the window's
-- edges and bucketed into a fresh grid of 32-pixel cells every frame, where
-- each counts the neighbours bucketed before it.
local function NewParticles(count)
  local particles = {}
  for i = 1, count do particles[i] = {X(i, 0), Y(i), (i % 7) - 3, (i % 5) - 2, 0} end
  return particles
end

local function StepParticles(particles, frame)
  local sqrt, floor, cos, sin = math.sqrt, math.floor, math.cos, math.sin
  local targetX, targetY = 400 + 300 * cos(0.05 * frame), 300 + 200 * sin(0.05 * frame)
  local grid = {}
  for i = 1, #particles do
    local p = particles[i]
    local dx, dy = targetX - p[1], targetY - p[2]
    local distance = sqrt(dx * dx + dy * dy) + 1
    local vx, vy = (p[3] + dx / distance * 0.5) * 0.98, (p[4] + dy / distance * 0.5) * 0.98
    local x, y = p[1] + vx, p[2] + vy
    if x < 0 then x, vx = -x, -vx elseif x > 784 then x, vx = 1568 - x, -vx end
    if y < 0 then y, vy = -y, -vy elseif y > 584 then y, vy = 1168 - y, -vy end
    p[1], p[2], p[3], p[4] = x, y, vx, vy
    local column, row = floor(x / 32), floor(y / 32)
    local cells = grid[column]
    if not cells then
      cells = {}
      grid[column] = cells
    end
    local cell = cells[row]
    if not cell then
      cell = {}
      cells[row] = cell
    end
    cell[#cell + 1] = p
    p[5] = #cell - 1
  end
end

-- The game-logic scene: the first `drawn` particles are drawn (nil: all).
local function Logic(name, counts, drawn)
  return {
    name = name, counts = counts,
    setup = NewParticles,
    update = StepParticles,
    tarn = function(G, images, count, frame, particles)
      local image = images[1]
      for i = 1, drawn or count do
        local p = particles[i]
        G:DrawImage(image, p[1], p[2])
      end
    end,
    love = function(G, images, count, frame, particles)
      local image = images[1]
      for i = 1, drawn or count do
        local p = particles[i]
        G.draw(image, p[1], p[2])
      end
    end,
  }
end

return {
  {
    name = "empty", counts = {0},
    tarn = function() end,
    love = function() end,
  },
  {
    name = "plain", counts = sprites,
    tarn = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do G:DrawImage(image, X(i, frame), Y(i)) end
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do G.draw(image, X(i, frame), Y(i)) end
    end,
  },
  {
    name = "tinted", counts = sprites,
    tarn = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do
        G:SetColor(i % 256, 128, 255, 204)
        G:DrawImage(image, X(i, frame), Y(i))
      end
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do
        G.setColor((i % 256) / 255, 128 / 255, 1, 204 / 255)
        G.draw(image, X(i, frame), Y(i))
      end
      G.setColor(1, 1, 1, 1)
    end,
  },
  {
    name = "rotated", counts = sprites,
    tarn = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do
        G:SetRotation(i * 0.01)
        G:SetScale(1.5, 1.5)
        G:DrawImage(image, X(i, frame), Y(i))
      end
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do G.draw(image, X(i, frame), Y(i), i * 0.01, 1.5, 1.5) end
    end,
  },
  {
    name = "alternating", counts = sprites,
    tarn = function(G, images, count, frame)
      local first, second = images[1], images[2]
      for i = 1, count do G:DrawImage(i % 2 == 0 and first or second, X(i, frame), Y(i)) end
    end,
    love = function(G, images, count, frame)
      local first, second = images[1], images[2]
      for i = 1, count do G.draw(i % 2 == 0 and first or second, X(i, frame), Y(i)) end
    end,
  },
  {
    -- 500 strings of 40 characters per frame in each engine's built-in font
    -- (Tarn's is 32 pixels, LOVE's 12: Tarn fills about 7 times the pixels).
    name = "text", counts = {500},
    tarn = function(G, images, count, frame)
      local line = "The quick brown fox jumps over 13 dogs!?"
      for i = 1, count do G:DrawText(line, (i * 37 + frame) % 500, Y(i), 0) end
    end,
    love = function(G, images, count, frame)
      local line = "The quick brown fox jumps over 13 dogs!?"
      for i = 1, count do G.print(line, (i * 37 + frame) % 500, Y(i)) end
    end,
  },
  {
    -- Filled circles of radius 8 (13 corners in Tarn, 12 in LOVE), then a quarter as
    -- many outlined.
    name = "circles", counts = {1000, 10000},
    tarn = function(G, images, count, frame)
      for i = 1, count do
        G:SetColor(i % 256, 128, 255, 255)
        G:DrawCircle(X(i, frame), Y(i), 8, i <= count * 3 / 4)
      end
    end,
    love = function(G, images, count, frame)
      for i = 1, count do
        G.setColor((i % 256) / 255, 128 / 255, 1, 1)
        G.circle(i <= count * 3 / 4 and "fill" or "line", X(i, frame), Y(i), 8)
      end
      G.setColor(1, 1, 1, 1)
    end,
  },
  {
    -- 100 paragraphs of about 120 characters, wrapped to 200 pixels and
    -- centred, in each engine's built-in font.
    name = "textbox", counts = {100},
    tarn = function(G, images, count, frame)
      local text = "Collect every coin in the maze. The chasers follow your trail, so keep moving and never stop!"
      for i = 1, count do G:DrawTextBox(text, (i * 37 + frame) % 600, Y(i), 200, "center", 0) end
    end,
    love = function(G, images, count, frame)
      local text = "Collect every coin in the maze. The chasers follow your trail, so keep moving and never stop!"
      for i = 1, count do G.printf(text, (i * 37 + frame) % 600, Y(i), 200, "center") end
    end,
  },
  -- The script's own work: 100 of the particles drawn, and all of them.
  Logic("compute", {2000, 10000}, 100),
  Logic("logic", {2000, 10000}),
  {
    -- The plain scene seen through a camera that zooms and turns about the
    -- middle of the window.
    name = "camera", counts = {10000}, compare = "flat",
    tarn = function(G, images, count, frame)
      local image = images[1]
      G:PushTransform()
      G:Translate(400, 300)
      G:Scale(CAMERA_ZOOM, CAMERA_ZOOM)
      G:Rotate(CAMERA_TURN)
      G:Translate(-400, -300)
      for i = 1, count do G:DrawImage(image, X(i, frame), Y(i)) end
      G:PopTransform()
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      G.push()
      G.translate(400, 300)
      G.scale(CAMERA_ZOOM, CAMERA_ZOOM)
      G.rotate(CAMERA_TURN)
      G.translate(-400, -300)
      for i = 1, count do G.draw(image, X(i, frame), Y(i)) end
      G.pop()
    end,
  },
  {
    -- The same picture without a transform: each sprite placed, turned and
    -- scaled by the script.
    name = "flat", counts = {10000},
    tarn = function(G, images, count, frame)
      local image = images[1]
      local c, s, z = math.cos(CAMERA_TURN) * CAMERA_ZOOM, math.sin(CAMERA_TURN) * CAMERA_ZOOM, CAMERA_ZOOM
      for i = 1, count do
        local dx, dy = X(i, frame) + 8 - 400, Y(i) + 8 - 300
        G:SetRotation(CAMERA_TURN)
        G:SetScale(z, z)
        G:DrawImage(image, 400 + c * dx - s * dy - 8 * z, 300 + s * dx + c * dy - 8 * z)
      end
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      local c, s, z = math.cos(CAMERA_TURN) * CAMERA_ZOOM, math.sin(CAMERA_TURN) * CAMERA_ZOOM, CAMERA_ZOOM
      for i = 1, count do
        local dx, dy = X(i, frame) + 8 - 400, Y(i) + 8 - 300
        G.draw(image, 400 + c * dx - s * dy, 300 + s * dx + c * dy, CAMERA_TURN, z, z, 8, 8)
      end
    end,
  },
  {
    -- The plain scene under a camera that only scrolls, by fractions of a
    -- pixel: the same pixels to fill as the plain scene.
    name = "scrolled", counts = {10000}, compare = "plain",
    tarn = function(G, images, count, frame)
      local image = images[1]
      G:PushTransform()
      G:Translate(-(frame % 7) - 0.25, -(frame % 5) - 0.75)
      for i = 1, count do G:DrawImage(image, X(i, frame), Y(i)) end
      G:PopTransform()
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      G.push()
      G.translate(-(frame % 7) - 0.25, -(frame % 5) - 0.75)
      for i = 1, count do G.draw(image, X(i, frame), Y(i)) end
      G.pop()
    end,
  },
  {
    -- The rotated scene with a transform of its own around every sprite:
    -- one batch all the same.
    name = "pushed", counts = {10000}, compare = "rotated",
    tarn = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do
        G:PushTransform()
        G:Translate(X(i, frame) + 12, Y(i) + 12)
        G:Rotate(i * 0.01)
        G:Scale(1.5, 1.5)
        G:DrawImage(image, -8, -8)
        G:PopTransform()
      end
    end,
    love = function(G, images, count, frame)
      local image = images[1]
      for i = 1, count do
        G.push()
        G.translate(X(i, frame) + 12, Y(i) + 12)
        G.rotate(i * 0.01)
        G.scale(1.5, 1.5)
        G.draw(image, -8, -8)
        G.pop()
      end
    end,
  },
  {
    -- The plain scene drawn into a window-sized image, which is then drawn
    -- to the window: compared with the plain scene plus one window-sized
    -- image drawn over it, it shows what drawing into an image adds.
    name = "target", counts = {10000}, compare = "overlaid",
    tarn = function(G, images, count, frame)
      images.canvas = images.canvas or G:CreateImage(800, 600)
      local image = images[1]
      G:SetTarget(images.canvas)
      G:Clear(0, 0, 0, 0)
      for i = 1, count do G:DrawImage(image, X(i, frame), Y(i)) end
      G:ResetTarget()
      G:DrawImage(images.canvas, 0, 0)
    end,
    love = function(G, images, count, frame)
      images.canvas = images.canvas or G.newCanvas(800, 600)
      local image = images[1]
      G.setCanvas(images.canvas)
      G.clear(0, 0, 0, 0)
      for i = 1, count do G.draw(image, X(i, frame), Y(i)) end
      G.setCanvas()
      G.setBlendMode("alpha", "premultiplied")
      G.draw(images.canvas, 0, 0)
      G.setBlendMode("alpha")
    end,
  },
  {
    name = "overlaid", counts = {10000},
    tarn = function(G, images, count, frame)
      images.overlay = images.overlay or G:CreateImage(800, 600)
      local image = images[1]
      for i = 1, count do G:DrawImage(image, X(i, frame), Y(i)) end
      G:DrawImage(images.overlay, 0, 0)
    end,
    love = function(G, images, count, frame)
      images.overlay = images.overlay or G.newCanvas(800, 600)
      local image = images[1]
      for i = 1, count do G.draw(image, X(i, frame), Y(i)) end
      G.draw(images.overlay, 0, 0)
    end,
  },
}
