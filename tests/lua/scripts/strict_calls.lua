-- A wrong call fails where it is made: missing, wrongly typed and extra arguments raise with the script's
-- file and line; nil where a member allows none, optional parameters, Lua truth for booleans and the loose
-- vector pass stay accepted.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E, H = CS.Engine, CS.LuaHelper

local function raises(fn, message, what)
  local ok, err = pcall(fn)
  if ok then error(what .. ": expected an error", 2) end
  err = tostring(err)
  if not err:find(message, 1, true) then
    error(string.format("%s: error %q lacks %q", what, err, message), 2)
  end
  if not err:find("^[^:]*strict_calls%.lua:%d+: ") then
    error(string.format("%s: error %q does not start with the calling line", what, err), 2)
  end
end

-- Extra arguments to a member with one signature.
raises(function() return E.GameObject(12, 13, 14, 15) end,
  "bad argument #2 to 'Engine.GameObject' (no value expected)", "constructor")
raises(function() return H.HasFlag(1, 2, 3) end, "bad argument #3 to 'LuaHelper.HasFlag' (no value expected)",
  "static")
local go = E.GameObject("strict")
raises(function() go:SetActive(true, false) end,
  "bad argument #2 to 'Engine.GameObject.SetActive' (no value expected)", "method")
raises(function() return H.HasFlag(1, 2, nil) end, "(no value expected)", "an extra nil is an extra argument")

-- Missing and wrongly typed arguments, as luaL_check* words them.
raises(function() return H.HasFlag(1) end, "bad argument #2 to 'LuaHelper.HasFlag' (integer expected, got no value)",
  "missing")
raises(function() return H.HasFlag({}, 1) end, "bad argument #1 to 'LuaHelper.HasFlag' (integer expected, got table)",
  "wrong type")
raises(function() return H.HasFlag(1.5, 1) end,
  "bad argument #1 to 'LuaHelper.HasFlag' (number has no integer representation)", "fraction for an integer")
check.eq(H.HasFlag(4.0, 4), true, "a float with an exact integer value passes for an integer")
raises(function() go.transform:SetParent(go, false) end, "bad argument #1 to 'Engine.Transform.SetParent'",
  "object of the wrong class")

-- Overloads: the argument types that no overload takes.
raises(function() return E.Vector3(1, 2, 3, 4) end,
  "no overload of 'Engine.Vector3' takes (number, number, number, number)", "overloads")
raises(function() return E.Vector3("a", "b") end, "no overload of 'Engine.Vector3' takes (string, string)",
  "overload by type")

-- Still accepted: nil for what may be absent, optional parameters, Lua truth, loose vectors, metamethods.
check.eq(type(CS.AssetBundleUtility.GetPersistentDataPath(nil)), "string", "nil for an optional text")
check.eq(type(CS.AssetBundleUtility.GetPersistentDataPath()), "string", "an optional parameter left out")
H.SetGameObjectActive(go, nil)
check.eq(go.activeSelf, false, "nil is false")
H.SetGameObjectActive(go, 1)
check.eq(go.activeSelf, true, "any value but nil and false is true")
H.SetGameObjectPosition(go, 1, 2, 3)
check.eq(go.transform.position.z, 3, "isLocal left out")
go.transform.position = E.Vector2(5, 6)
check.eq(go.transform.position.x + go.transform.position.y + go.transform.position.z, 11, "Vector2 for a Vector3")
check.eq((-E.Vector3(1, 2, 3)).z, -3, "a metamethod Lua calls with an extra operand")
local up = go:AddComponent(CS.LuaUpdater)
up.luaUpdate = function() end
up.luaUpdate = nil
check.eq(up.luaUpdate, nil, "a callback field takes nil")

-- The built-in IsNull checks its arguments too.
raises(function() return CS.IsNull(go, 1) end, "bad argument #2 to 'IsNull' (no value expected)", "CS.IsNull")
raises(function() return go:IsNull(1) end, "bad argument #1 to 'IsNull' (no value expected)", "obj:IsNull")
check.eq(CS.IsNull(nil) and not go:IsNull(), true, "IsNull as before")

-- Enums take their integers (a float with an exact integer value too) or their names.
local rb = go:AddComponent(E.Rigidbody2D)
rb.bodyType = 1.0
check.eq(rb.bodyType, 1, "a float with an exact integer value")
rb.bodyType = "Static"
check.eq(rb.bodyType, E.RigidbodyType2D.Static, "a name")
raises(function() rb.bodyType = 1.5 end, "expected one of Dynamic, Kinematic, Static, got number", "a fraction")
raises(function() rb.bodyType = 7 end, "expected one of", "a value outside the enum")
