#include "engine/render/view.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

View MainView(World& world, int width, int height) {
    View v;
    v.width = width > 0 ? width : 1;
    v.height = height > 0 ? height : 1;
    if (auto cam = Camera::main()) {
        if (auto t = cam->transform()) v.position = t->position();
        v.orthographicSize = cam->orthographicSize;
        Color bg = cam->backgroundColor;
        v.background = Color(bg.r, bg.g, bg.b, 1);
    } else if (auto go = world.FindGameObject("Main Camera")) {
        // An object named so without a camera still places the view.
        v.position = go->transform()->position();
    }
    return v;
}

}  // namespace engine
