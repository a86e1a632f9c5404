#pragma once
// Lua exports of the UI widgets: scroll lists, gradient text, the input trimmer, layout helpers,
// the afterimage trail and the frame animation.
namespace binding {
class Registry;
}

namespace mrv {
void RegisterUiWidgets(binding::Registry& r);
}
