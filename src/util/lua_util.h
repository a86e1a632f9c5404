#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// The data utilities under CS: AsyncIOTask, HashUtil, QvModJSON, QvModJSONExtensions, PackTool, AESUtil.
void RegisterUtil(binding::Registry& r);
}  // namespace mrv
