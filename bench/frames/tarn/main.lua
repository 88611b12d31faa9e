-- The whole-frame benchmark's game for Tarn. The frame time handed to Update
-- is the time from one event pump to the next, so the sum over the measured
-- frames is their whole duration, buffer swap included.
-- Environment: BENCH_SCENES (path of scenes.lua), BENCH_SCENE, BENCH_COUNT,
-- BENCH_WARMUP, BENCH_FRAMES. Prints "frames <n> seconds <s> cpu <c>" (c: the
-- processor time of all the program's threads over the measured frames) and quits.
local G = Tarn.Graphics
local scene, images, state = nil, {}, nil
local count = tonumber(os.getenv("BENCH_COUNT"))
local warmup, frames = tonumber(os.getenv("BENCH_WARMUP")), tonumber(os.getenv("BENCH_FRAMES"))
local updates, seconds, frame, cpuStart = 0, 0, 0, 0

local function Square(r, g, b)
  local image = G:CreateImage(16, 16)
  for y = 0, 15 do
    for x = 0, 15 do
      G:SetColor(r, g, b, 255)
      G:SetImagePixel(image, x, y)
    end
  end
  return image
end

function Init()
  for _, candidate in ipairs(dofile(os.getenv("BENCH_SCENES"))) do
    if candidate.name == os.getenv("BENCH_SCENE") then scene = candidate end
  end
  images[1], images[2] = Square(255, 128, 0), Square(0, 128, 255)
  if scene.setup then state = scene.setup(count) end
end

function Update(dt)
  -- The first dt covers start-up; the next `warmup` cover the warm-up frames.
  updates = updates + 1
  if updates > warmup + 1 then seconds = seconds + dt end
  if updates == warmup + 1 then cpuStart = os.clock() end
  if updates == warmup + frames + 1 then
    Tarn.Debug(string.format("frames %d seconds %.6f cpu %.6f", frames, seconds, os.clock() - cpuStart))
    G:Close()
  end
  if scene.update then scene.update(state, updates) end
end

function Draw()
  frame = frame + 1
  scene.tarn(G, images, count, frame, state)
end
