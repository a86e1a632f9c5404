#pragma once
// What a restart of the scripts leaves of the toolkit: nothing they made. The widgets on the root, the
// packages, the tweens, the timers, the focus and touches, and the scripts' callbacks on the root itself
// go (those callbacks belong to an environment that is gone). The root and the toolkit's own handlers stay.

namespace kit::ui {

void ResetToolkit();

}  // namespace kit::ui
