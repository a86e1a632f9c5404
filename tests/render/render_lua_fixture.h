#pragma once
// The engine's exports, in the scene "Render", and the Lua helpers the render tests share.
#include "support/lua_world_test.h"

// `E` for CS.Engine and solid(w, h, colour): a w x h texture of one colour, applied.
inline constexpr const char* kSolidTextures = R"lua(
E = CS.Engine
function solid(w, h, c)
  local t = E.Texture2D(w, h)
  for y = 0, h - 1 do for x = 0, w - 1 do t:SetPixel(x, y, c) end end
  t:Apply()
  return t
end
)lua";

class RenderLuaTest : public mrv::test::LuaWorldTest {
  protected:
    RenderLuaTest() : LuaWorldTest(0, "Render") { Install(); }
};
