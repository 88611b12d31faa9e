-- Tarn demo game. Grows as the engine's modules arrive.
-- Its assets ship in assets.pak, built from assets/ by tarn-pack at build time.

local frames, elapsed = 0, 0

function Init()
  Tarn.Debug("Tarn demo: Init")
  Tarn.IO:AddArchive("assets.pak")
  local levels = Tarn.IO:GetFiles("levels/")
  table.sort(levels)
  for _, level in ipairs(levels) do
    Tarn.Debug("level " .. Tarn.IO:GetName(level) .. " (" .. Tarn.IO:GetExtension(level) .. ")")
  end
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
