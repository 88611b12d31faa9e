-- The same empty game for LOVE 11, on its stock loop (which sleeps 1 ms
-- after every frame): ends BENCH_SECONDS after love.load and prints its
-- frame count.
local seconds, frames, start = tonumber(os.getenv("BENCH_SECONDS")), 0, 0
function love.load() start = love.timer.getTime() end
function love.update()
  frames = frames + 1
  if love.timer.getTime() - start >= seconds then
    print("frames " .. frames)
    io.stdout:flush()
    love.event.quit()
  end
end
function love.draw() end
