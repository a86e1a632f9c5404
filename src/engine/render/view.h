#pragma once
// What the main camera sees: an orthographic view onto the world, mapped to a frame of pixels.
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class World;

struct View {
    Vector3 position{0, 0, -10};
    float orthographicSize = 5;  // half the view's height in world units
    Color background{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 1};
    int width = 1;  // frame size in pixels
    int height = 1;

    float pixelsPerUnit() const {
        return height / (2 * (orthographicSize > 1e-6f ? orthographicSize : 1e-6f));
    }
    // Frame pixels, y downwards from the top edge.
    Vector2 ToFrame(Vector3 world) const {
        float k = pixelsPerUnit();
        return {(world.x - position.x) * k + width * 0.5f, height * 0.5f - (world.y - position.y) * k};
    }
    Vector3 FromFrame(Vector2 frame) const {
        float k = pixelsPerUnit();
        return {(frame.x - width * 0.5f) / k + position.x, (height * 0.5f - frame.y) / k + position.y, 0};
    }
};

// The view of the world's main camera at the given frame size (a default view when there is none).
View MainView(World& world, int width, int height);

}  // namespace engine
