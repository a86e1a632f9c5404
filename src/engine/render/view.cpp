#include "engine/render/view.h"

#include "engine/world.h"

namespace engine {

View MainView(World& world, int width, int height) {
    View v;
    v.width = width > 0 ? width : 1;
    v.height = height > 0 ? height : 1;
    if (auto cam = world.FindGameObject("Main Camera")) v.position = cam->transform()->position();
    return v;
}

}  // namespace engine
