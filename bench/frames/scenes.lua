-- The scenes of the whole-frame benchmark, one entry per case, each drawn by
-- both engines: `tarn(G, images, count, frame)` with Tarn.Graphics and
-- `love(G, images, count, frame)` with love.graphics. `images` holds two
-- 16 x 16 images, `count` is the scene's N and `frame` counts from 1, so
-- that sprites move. `counts` lists the N each scene runs at ({0}: once,
-- N unused). A new case is one more entry here (and, where it can be drawn
-- without the engine, one more in frames_ceiling.cpp).
local function X(i, frame) return (i * 37 + frame) % 784 end
local function Y(i) return (i * 53) % 584 end
local sprites = {1000, 10000, 50000}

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
}
