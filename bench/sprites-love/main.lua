-- The sprite benchmark's scene in LOVE: prints "variant count milliseconds"
-- (median over the measured frames of drawing plus flushing the batch; for
-- the variant "text", COUNT prints of a 40-character line in LOVE's default
-- font, timed as whole frames from one draw to the next).
-- Usage: love sprites-love VARIANT COUNT FRAMES
local variant, count, frames = arg[2], tonumber(arg[3]), tonumber(arg[4])
local images, times, frame = {}, {}, 0

local function Square(r, g, b)
  local data = love.image.newImageData(16, 16)
  data:mapPixel(function() return r, g, b, 1 end)
  return love.graphics.newImage(data)
end

function love.load()
  images[1], images[2] = Square(1, 0.5, 0), Square(0, 0.5, 1)
end

local line, lastFrame = "The quick brown fox jumps over 13 dogs!?", nil

-- Whole frames: the time from one draw to the next covers drawing, presenting
-- and the driver finishing, as the engine's side measures it.
local function DrawText()
  frame = frame + 1
  local now = love.timer.getTime()
  if lastFrame and frame > 10 then times[#times + 1] = (now - lastFrame) * 1000 end
  lastFrame = now
  for i = 1, count do love.graphics.print(line, (i * 37 + frame) % 500, (i * 53) % 584) end
end

function love.draw()
  if variant == "text" then
    DrawText()
    if #times >= frames then
      table.sort(times)
      print(string.format("%s %d %.4f", variant, count, times[math.floor(#times / 2) + 1]))
      love.event.quit()
    end
    return
  end
  frame = frame + 1
  local begin = love.timer.getTime()
  local G, image, other = love.graphics, images[1], images[2]
  if variant == "plain" then
    for i = 1, count do G.draw(image, (i * 37 + frame) % 784, (i * 53) % 584) end
  elseif variant == "tinted" then
    for i = 1, count do
      G.setColor((i % 256) / 255, 0.5, 1, 0.8)
      G.draw(image, (i * 37 + frame) % 784, (i * 53) % 584)
    end
    G.setColor(1, 1, 1, 1)
  elseif variant == "rotated" then
    for i = 1, count do G.draw(image, (i * 37 + frame) % 784, (i * 53) % 584, i * 0.01, 1.5, 1.5) end
  else
    for i = 1, count do G.draw(i % 2 == 0 and image or other, (i * 37 + frame) % 784, (i * 53) % 584) end
  end
  G.flushBatch()
  if frame > 2 then times[#times + 1] = (love.timer.getTime() - begin) * 1000 end
  if #times >= frames then
    table.sort(times)
    print(string.format("%s %d %.4f", variant, count, times[math.floor(#times / 2) + 1]))
    love.event.quit()
  end
end
