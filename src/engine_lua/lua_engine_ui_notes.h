#pragma once
// The reference's sentences, parameter names and examples for the built-in UI types.
namespace binding {
class Registry;
}

namespace mrv::lua_engine {
void NoteUi(binding::Registry& r);
}
