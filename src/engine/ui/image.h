#pragma once
// Image element: a coloured rectangle (the picture itself is render data the host does not draw).
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    Type type = Type::Simple;
    float fillAmount = 1;
    bool preserveAspect = false;
};

}  // namespace engine
