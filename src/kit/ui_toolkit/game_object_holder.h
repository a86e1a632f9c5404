#pragma once
// A widget that holds an engine scene object inside the toolkit's tree: the object is drawn where the
// widget is, moving and hiding with it.
#include "engine/scene/game_object.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class GameObjectHolder : public UIObject {
  public:
    GameObjectHolder() { touchable = false; }
    const engine::Ref<engine::GameObject>& wrapTarget() const { return target_; }
    // The previous target is let go (not destroyed); a destroyed target reads as none.
    void SetWrapTarget(engine::Ref<engine::GameObject> go) { target_ = std::move(go); }
    void Dispose() override {
        target_ = {};
        UIObject::Dispose();
    }

  private:
    engine::Ref<engine::GameObject> target_;
};

}  // namespace kit::ui
