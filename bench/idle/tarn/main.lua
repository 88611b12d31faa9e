-- An empty game for the idle-CPU benchmark: draws nothing, ends
-- BENCH_SECONDS after its Init and prints how many frames it ran.
local seconds, frames, start = tonumber(os.getenv("BENCH_SECONDS")), 0, 0
function Init() start = Tarn.GetTime() end
function Update()
  frames = frames + 1
  if Tarn.GetTime() - start >= seconds then
    Tarn.Debug("frames " .. frames)
    Tarn.Graphics:Close()
  end
end
function Draw() end
