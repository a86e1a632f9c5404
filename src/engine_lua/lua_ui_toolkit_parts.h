#pragma once
// The UI toolkit's registration (CS.UI.*), one file per widget family, and what they share.
#include <memory>

#include "binding/binding.h"
#include "kit/ui_toolkit/events.h"

namespace mrv::lua_engine {

void RegisterUiToolkitCore(binding::Registry& r);      // events, nodes, root, stage, timers, tweens, links
void RegisterUiToolkitWidgets(binding::Registry& r);   // shapes, pictures, texts, clips, buttons, bars
void RegisterUiToolkitPanels(binding::Registry& r);    // panels, controllers, transitions, windows, packages
void RegisterUiToolkitLists(binding::Registry& r);     // lists, trees, widget pools
void NoteUiToolkitConstructors(binding::Registry& r);  // the reference's sentences for CS.UI.X()

// A Lua function as a toolkit event callback; the function itself is the key that Remove finds again.
const void* CallbackKey(const binding::LuaRef& fn);
kit::ui::EventCallback ToEventCallback(const binding::LuaRef& fn);

}  // namespace mrv::lua_engine
