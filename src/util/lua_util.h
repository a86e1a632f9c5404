#pragma once
struct lua_State;
namespace binding {
class Registry;
}

namespace mrv {
class JsonNode;
// The data utilities under CS: AsyncIOTask, HashUtil, QvModJSON, QvModJSONExtensions, PackTool, AESUtil.
void RegisterUtil(binding::Registry& r);

namespace lua_util {
// Pushes a decoded value as plain Lua values: objects and arrays become tables, null nil.
void PushJsonNode(lua_State* L, JsonNode v, int depth);
}  // namespace lua_util
}  // namespace mrv
