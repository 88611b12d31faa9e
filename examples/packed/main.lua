-- Packed example: the whole game, scripts and data, is one archive. The
-- build packs this folder into game.pak; run it with
--   tarn build/examples/packed/game.pak [message]
-- or fuse it into one program with
--   tarn-pack fuse build/examples/packed/game.pak -o packed-game
--
-- `require` finds game/board.lua inside the archive, and Tarn.IO:ReadFile
-- reads data/pattern.txt from it. The first argument, when given, is
-- printed: arg holds the command line as the Lua interpreter gives it.

local board = require("game.board")
local G = Tarn.Graphics
local cells, time = nil, 0

function Init()
  G:SetWindow("Tarn packed game", 320, 240, false)
  cells = board.Parse(Tarn.IO:ReadFile("data/pattern.txt"))
  Tarn.Debug("packed game: " .. board.Count(cells) .. " live cells" .. (arg[1] and (", " .. arg[1]) or ""))
end

function Update(dt)
  time = time + dt
  -- One generation of the Game of Life every quarter second.
  while time >= 0.25 do
    time = time - 0.25
    cells = board.Step(cells)
  end
end

function Draw()
  board.Draw(G, cells, 8)
end
