-- The demo's sounds (main.lua calls Init, Update and Draw):
--  * a hum that circles the listener (the listener turns; the hum stays put);
--  * looping music, louder and softer with Page Up and Page Down;
--  * effects: Space plays a burst, Return a blip, on alternating sides. Without
--    Tarn.Input the effects play on their own every second and a half.
-- Its sounds ship in assets.pak with the pictures (tools/make-sounds.sh demo makes them).

local A, G = Tarn.Audio, Tarn.Graphics
local input, keys = Tarn.Input, Tarn.Keys

-- True once per press of k: when it goes down, or when a tap went down and up
-- between two frames (IsPressed alone misses such a tap). Asked every frame.
local seenDown = {}
local function Tapped(k)
  local tapped = input:IsPressed(k) or (input:IsReleased(k) and not seenDown[k])
  seenDown[k] = input:IsDown(k)
  return tapped
end
local sounds = {}
local time, nextEffect, side = 0, 1.5, 1
local musicVolume = 60
local HUM_DISTANCE = 2
local sound = {}

local function SetMusicVolume(volume)
  musicVolume = math.max(0, math.min(100, volume))
  A:SetMusicVolume(musicVolume)
end

local function PlayEffect(name)
  side = -side
  A:PlaySound3D(sounds[name], side * 2, 0, -1, false)
end

function sound.Init()
  for _, name in ipairs({ "blip", "burst", "hum" }) do
    sounds[name] = A:LoadSound("sfx/" .. name .. ".wav")
  end
  A:SetSoundVolume(80)
  A:PlaySound3D(sounds.hum, 0, 0, -HUM_DISTANCE, true)
  SetMusicVolume(musicVolume)
  A:PlayMusic("music/loop.ogg", true)
end

function sound.Update(dt)
  time = time + dt
  -- Turning the listener once every four seconds sends the hum round it.
  local angle = time * math.pi / 2
  A:SetListenerTarget(math.sin(angle), 0, -math.cos(angle))
  if input and keys then
    if Tapped(keys.Space) then PlayEffect("burst") end
    if Tapped(keys.Return) then PlayEffect("blip") end
    if input:IsDown(keys.PageUp) then SetMusicVolume(musicVolume + dt * 40) end
    if input:IsDown(keys.PageDown) then SetMusicVolume(musicVolume - dt * 40) end
  elseif time >= nextEffect then
    nextEffect = nextEffect + 1.5
    PlayEffect(side > 0 and "blip" or "burst")
  end
end

function sound.Draw()
  -- Beside the title: the hum around the listener, seen from above, and the music volume.
  local cx, cy, radius = 220, 60, 40
  local angle = time * math.pi / 2
  G:SetColor(255, 255, 255, 60)
  G:DrawRectangle(cx - radius, cy - radius, radius * 2, radius * 2, false)
  G:SetColor(120, 255, 160, 255)
  G:DrawRectangle(cx - 3, cy - 3, 6, 6, true)
  G:SetColor(255, 200, 80, 255)
  G:DrawRectangle(cx - radius * math.sin(angle) - 4, cy - radius * math.cos(angle) - 4, 8, 8, true)
  G:SetColor(80, 200, 255, 200)
  G:DrawRectangle(cx + radius + 10, cy + radius - musicVolume * 0.8, 6, musicVolume * 0.8, true)
end

return sound
