#pragma once
namespace binding {
class Registry;
}

// CS.UINoticeTip: the engine-UI notice dialog.
void RegisterUINoticeTip(binding::Registry& r);
