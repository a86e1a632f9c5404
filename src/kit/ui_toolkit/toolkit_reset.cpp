/*
 * Takes the toolkit down from the widgets inwards: the root's children are disposed while the
 * packages and tweens still exist, then the shared registries are emptied.
 */
#include "kit/ui_toolkit/toolkit_reset.h"

#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/root.h"
#include "kit/ui_toolkit/stage_input.h"
#include "kit/ui_toolkit/timers.h"
#include "kit/ui_toolkit/tween.h"

namespace kit::ui {

void ResetToolkit() {
    Root& root = Root::inst();
    root.HidePopup();
    root.RemoveChildren(0, -1, true);
    root.RemoveScriptListeners();
    Package::RemoveAllPackages();
    Tween::KillAll();
    // Clear empties the timers alone; the per-frame tickers sit in their own map and keep running.
    Timers::inst().Clear();
    StageInput::Reset();
}

}  // namespace kit::ui
