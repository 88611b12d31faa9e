-- Tarn demo game. Grows as the engine's modules arrive.

local frames, elapsed = 0, 0

function Init()
  Tarn.Debug("Tarn demo: Init")
  local secret = Tarn.XOR("hello", 42)
  Tarn.Debug("XOR round trip: " .. Tarn.XOR(secret, 42))
end

function Update(dt)
  frames = frames + 1
  elapsed = elapsed + dt
end

function Draw()
  if frames % 100 == 0 then
    Tarn.Debug(string.format("frame %d, %.2f s, %.0f fps", frames, elapsed, frames / elapsed))
  end
end
