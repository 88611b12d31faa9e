-- A Game of Life board: rows of booleans, wrapping at the edges.
local board = {}

function board.Parse(text)
  local cells = {}
  for line in text:gmatch("[^\n]+") do
    local row = {}
    for x = 1, #line do row[x] = line:sub(x, x) == "O" end
    cells[#cells + 1] = row
  end
  return cells
end

function board.Count(cells)
  local n = 0
  for _, row in ipairs(cells) do
    for _, alive in ipairs(row) do if alive then n = n + 1 end end
  end
  return n
end

function board.Step(cells)
  local h, w = #cells, #cells[1]
  local next = {}
  for y = 1, h do
    next[y] = {}
    for x = 1, w do
      local n = 0
      for dy = -1, 1 do
        for dx = -1, 1 do
          if (dx ~= 0 or dy ~= 0) and cells[(y + dy - 1) % h + 1][(x + dx - 1) % w + 1] then n = n + 1 end
        end
      end
      next[y][x] = n == 3 or (n == 2 and cells[y][x])
    end
  end
  return next
end

function board.Draw(G, cells, size)
  for y, row in ipairs(cells) do
    for x, alive in ipairs(row) do
      if alive then
        G:SetColor(240, 200, 90, 255)
        G:DrawRectangle((x - 1) * size, (y - 1) * size, size - 1, size - 1, true)
      end
    end
  end
end

return board
