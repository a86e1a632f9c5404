#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// CS.MyGLoader: the project's loader class of the UI toolkit.
void RegisterUi(binding::Registry& r);
}  // namespace mrv
