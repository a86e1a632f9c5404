local M = {}

function M.Sum(n)
  local s = 0
  for i = 1, n do
    s = s + i
  end
  return s
end

function M.Never()
  return "never"
end

return M
