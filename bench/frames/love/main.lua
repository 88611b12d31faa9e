-- The whole-frame benchmark's game for LOVE 11: its stock loop without the
-- 1 ms sleep, the frame time measured as LOVE measures it (from one event
-- pump to the next). Environment as for the Tarn game. Prints
-- "frames <n> seconds <s> submit <median ms of love.draw plus the flush> cpu
-- <processor time of all threads over the measured frames>".
local scene, images, state = nil, {}, nil
local count = tonumber(os.getenv("BENCH_COUNT"))
local warmup, frames = tonumber(os.getenv("BENCH_WARMUP")), tonumber(os.getenv("BENCH_FRAMES"))
local updates, seconds, frame, submits, cpuStart = 0, 0, 0, {}, 0

local function Square(r, g, b)
  local data = love.image.newImageData(16, 16)
  data:mapPixel(function() return r / 255, g / 255, b / 255, 1 end)
  return love.graphics.newImage(data)
end

function love.load()
  for _, candidate in ipairs(assert(loadfile(os.getenv("BENCH_SCENES")))()) do
    if candidate.name == os.getenv("BENCH_SCENE") then scene = candidate end
  end
  images[1], images[2] = Square(255, 128, 0), Square(0, 128, 255)
  if scene.setup then state = scene.setup(count) end
end

function love.update(dt)
  updates = updates + 1
  if updates > warmup + 1 then seconds = seconds + dt end
  if updates == warmup + 1 then cpuStart = os.clock() end
  if updates == warmup + frames + 1 then
    table.sort(submits)
    print(string.format("frames %d seconds %.6f submit %.4f cpu %.6f", frames, seconds,
                        submits[math.floor(#submits / 2) + 1], os.clock() - cpuStart))
    love.event.quit()
  end
  if scene.update then scene.update(state, updates) end
end

function love.draw()
  frame = frame + 1
  local begin = love.timer.getTime()
  scene.love(love.graphics, images, count, frame, state)
  love.graphics.flushBatch()
  if frame > warmup then submits[#submits + 1] = (love.timer.getTime() - begin) * 1000 end
end

-- LOVE 11.4's own love.run, less the love.timer.sleep(0.001) at the end of each frame.
function love.run()
  if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
  if love.timer then love.timer.step() end
  local dt = 0
  return function()
    if love.event then
      love.event.pump()
      for name, a, b, c, d, e, f in love.event.poll() do
        if name == "quit" then
          if not love.quit or not love.quit() then return a or 0 end
        end
        love.handlers[name](a, b, c, d, e, f)
      end
    end
    if love.timer then dt = love.timer.step() end
    if love.update then love.update(dt) end
    if love.graphics and love.graphics.isActive() then
      love.graphics.origin()
      love.graphics.clear(love.graphics.getBackgroundColor())
      if love.draw then love.draw() end
      love.graphics.present()
    end
  end
end
