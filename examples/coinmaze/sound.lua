-- Sound effects and music. Coins in quick succession chirp higher and higher
-- (SetVoicePitch); a low throb loops all game long and swells as the nearest
-- chaser closes in (SetVoiceVolume); pausing the game pauses the music.

local A = Tarn.Audio
local effects = {}
local throb = -1   -- the voice of the looping throb (-1 without a sound device)
local sound = {}

function sound.Init()
  for _, name in ipairs({ "coin", "caught", "clear", "danger" }) do
    effects[name] = A:LoadSound("sfx/" .. name .. ".wav")
  end
  A:SetMusicVolume(40)
end

function sound.StartGame()
  A:PlayMusic("music/theme.ogg", true)
  if not A:IsVoicePlaying(throb) then throb = A:PlaySound(effects.danger, true) end
  A:SetVoiceVolume(throb, 0)
end

-- combo: how many coins came in a row, each soon after the one before.
function sound.Coin(combo)
  local voice = A:PlaySound(effects.coin, false)
  A:SetVoicePitch(voice, 1 + 0.06 * math.min(combo, 15))
end

function sound.Cleared() A:PlaySound(effects.clear, false) end

-- distance: tiles from the player to the nearest chaser; silent from 6 tiles away.
function sound.Danger(distance)
  A:SetVoiceVolume(throb, math.max(0, 6 - distance) * 15)
end

function sound.SetPaused(paused)
  if paused then A:PauseMusic() else A:ResumeMusic() end
  A:SetVoiceVolume(throb, 0)
end

function sound.Caught()
  A:StopMusic()
  A:SetVoiceVolume(throb, 0)
  A:PlaySound(effects.caught, false)
end

return sound
