-- Coin Maze: collect every coin while the chasers hunt you down.
-- Arrow keys walk, P pauses, Space or Return plays again once you are caught,
-- Escape quits. The maze comes from assets/maze.txt; the best score is kept in
-- the player's save folder, so it survives the game being reinstalled.
-- docs/coinmaze.md builds this game step by step.

local G, IO = Tarn.Graphics, Tarn.IO
local input, keys = Tarn.Input, Tarn.Keys

-- True once per press of k: when it goes down, or when a tap went down and up
-- between two frames (IsPressed alone misses such a tap). Asked every frame.
local seenDown = {}
local function Tapped(k)
  local tapped = input:IsPressed(k) or (input:IsReleased(k) and not seenDown[k])
  seenDown[k] = input:IsDown(k)
  return tapped
end
local maze = require("maze")
local player = require("player")
local chasers = require("chasers")
local sound = require("sound")

local COIN_POINTS, ROUND_BONUS = 10, 500
local COMBO_GAP = 0.4        -- seconds between coins that still count as in a row
local state = "playing"      -- "playing", "paused" or "over"
local score, best, round, newBest = 0, 0, 1, false
local time, combo, lastCoin = 0, 0, -1
local digits, small          -- fonts: digits from a packed TrueType file, small the built-in face

local function StartRound()
  maze.FillCoins()
  player.Reset(maze.playerStart)
  chasers.Reset(maze.chaserStarts, math.min(4 + 0.5 * round, 5.5), player, maze)   -- faster every round
end

local function StartGame()
  score, round, state = 0, 1, "playing"
  StartRound()
  sound.StartGame()
end

local function GameOver()
  state = "over"
  sound.Caught()
  newBest = score > best
  if newBest then
    best = score
    IO:WriteSave("best", tostring(best))   -- false on a full disk: the old save stays whole
  end
end

function Init()
  G:Rename("Coin Maze")
  G:SetVSync(true)              -- no need to draw faster than the display shows
  IO:SetIdentity("coinmaze")    -- the save folder's name, however the game is packed or named
  -- While developing, the assets lie in assets.pak beside the scripts; a shipped
  -- game has them packed in with the scripts (docs/coinmaze.md, "Shipping it").
  if IO:Exists("assets.pak") then IO:AddArchive("assets.pak") end
  digits = G:LoadFont("fonts/DejaVuSansMono-Bold.ttf", 30)
  small = G:LoadDefaultFont(18)
  maze.Load("maze.txt")
  sound.Init()
  best = tonumber(IO:ReadSave("best") or "") or 0   -- no save yet, or a damaged one: 0
  StartGame()
end

local function TakeCoins()
  if not maze.TakeCoin(player.Tile()) then return end
  combo = time - lastCoin < COMBO_GAP and combo + 1 or 0
  lastCoin, score = time, score + COIN_POINTS
  sound.Coin(combo)
  if maze.CoinsLeft() == 0 then
    score, round = score + ROUND_BONUS, round + 1
    sound.Cleared()
    StartRound()
  end
end

function Update(dt)
  dt = math.min(dt, 0.05)   -- after a stall (a dragged window) walk on instead of jumping walls
  time = time + dt
  if input:IsPressed(keys.Escape) or input:IsReleased(keys.Escape) then G:Close() end
  local start = Tapped(keys.Space)
  start = Tapped(keys.Return) or start
  local pause = Tapped(keys.P)
  if state == "over" then
    if start then StartGame() end
    return
  end
  if pause then
    state = state == "paused" and "playing" or "paused"
    sound.SetPaused(state == "paused")
  end
  if state == "paused" then return end
  player.Update(dt, maze)
  chasers.Update(dt, player, maze)
  TakeCoins()
  sound.Danger(chasers.Nearest(player))
  if chasers.Catch(player) then GameOver() end
end

-- The bar above the maze: score on the left, best on the right, the title between.
local function DrawScores()
  local width = G:GetWidth()
  G:SetColor(150, 160, 200, 255)
  G:DrawText("SCORE", 12, 2, small)
  G:SetColor(150, 160, 200, 255)
  G:DrawText("BEST", width - 12 - G:GetTextWidth("BEST", small), 2, small)
  G:DrawText(string.format("%06d", score), 12, 20, digits)
  local bestText = string.format("%06d", best)
  G:DrawText(bestText, width - 12 - G:GetTextWidth(bestText, digits), 20, digits)
  G:SetColor(255, 210, 60, 255)
  G:DrawTextBox("COIN MAZE", 0, 0, width, "center", 0)   -- the built-in font at its 32 pixels
  G:SetColor(150, 160, 200, 255)
  G:DrawTextBox("round " .. round, 0, 34, width, "center", small)
end

-- A dark panel in the middle of the maze, as tall as its wrapped text needs.
local function DrawPanel(title, text)
  local width, inner = 400, 360
  local height = 40 + 16 + G:GetTextBoxHeight(text, inner, small) + 24
  local x, y = (G:GetWidth() - width) / 2, (G:GetHeight() - height) / 2
  G:SetColor(10, 12, 30, 230)
  G:DrawRectangle(x, y, width, height, true)
  G:SetColor(255, 210, 60, 255)
  G:SetLineWidth(2)
  G:DrawRectangle(x, y, width, height, false)
  G:SetColor(255, 210, 60, 255)
  G:DrawTextBox(title, x, y + 16, width, "center", 0)
  G:DrawTextBox(text, x + (width - inner) / 2, y + 64, inner, "center", small)
end

function Draw()
  maze.Draw()
  player.Draw(maze, time)
  chasers.Draw(maze)
  DrawScores()
  if state == "paused" then
    DrawPanel("Paused", "Press P to play on.")
  elseif state == "over" then
    local verdict = newBest and "A new best score!" or ("The best is still " .. best .. ".")
    DrawPanel("Caught!", string.format("You scored %d points in round %d.\n%s\n\nPress Space or Return to play again.",
      score, round, verdict))
  end
end
