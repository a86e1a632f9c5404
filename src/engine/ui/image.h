#pragma once
// Image element: a coloured rectangle, showing its sprite (tinted by the colour) when it has one.
#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    Ref<Sprite> sprite;
    Type type = Type::Simple;
    float fillAmount = 1;
    bool preserveAspect = false;
};

}  // namespace engine
