#!/usr/bin/env bash
# The starter game lints clean with Debian's luacheck and the .luacheckrc that `mrv new` writes; a test file
# in busted style is clean too; misspelt CS paths and writes to read-only statics are warnings.
# lint_check.sh MRV WORKDIR
set -euo pipefail
mrv=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$mrv" new game >/dev/null
cd game
luacheck --no-color . >clean.txt || { cat clean.txt; echo "the starter does not lint clean"; exit 1; }
grep -q "0 warnings / 0 errors in 6 files" clean.txt || { cat clean.txt; echo "not all scripts linted"; exit 1; }

cat >tests/style_test.lua <<'LUA'
describe("a spec", function()
  local n
  before_each(function() n = 1 end)
  it("counts", function() assert.are.same({n}, {1}) end)
  pending("later")
end)
LUA
cat >AssetsPackage/MapA/Typo.lua.bytes <<'LUA'
local a = CS.Engine.Input.GetAxes("Horizontal")
local b = CS.Engine.Inptu.GetAxis("Horizontal")
local c = CS.MRV.MapManager.instance:AnyMethodOfAnInstance()
CS.Setting.SERVER_RESOURCE_ADDR = "http://127.0.0.1/"
CS.Engine.Time.time = 3
return a, b, c
LUA
if luacheck --no-color --formatter plain . >typo.txt; then cat typo.txt; echo "typos passed the lint"; exit 1; fi
expected="AssetsPackage/MapA/Typo.lua.bytes:1:11: accessing undefined field 'Engine.Input.GetAxes' of global 'CS'
AssetsPackage/MapA/Typo.lua.bytes:2:11: accessing undefined field 'Engine.Inptu.GetAxis' of global 'CS'
AssetsPackage/MapA/Typo.lua.bytes:5:1: setting read-only field 'Engine.Time.time' of global 'CS'"
if [ "$(sort typo.txt)" != "$expected" ]; then
  echo "unexpected lint:"; cat typo.txt; exit 1
fi
echo "lint ok"
