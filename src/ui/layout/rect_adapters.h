#pragma once
// Rectangles adapted once, when they start, to the canvas they sit in (the canvas with the UI scaler on
// or above them), and a keeper that holds a sprite atlas referenced by a scene object.
#include "engine/render/sprite_atlas.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

// Covers the whole canvas keeping its aspect ratio, overflowing in one direction.
class RectFullScreen : public engine::Behaviour {
  public:
    void Start() override;
};

// Scales the position (and the size) by the canvas size over the reference size 1334 x 750.
class RectAutoSizePercent : public engine::Behaviour {
  public:
    static constexpr float kReferenceWidth = 1334, kReferenceHeight = 750;
    void Start() override;
};

class SpriteAtlasBinder : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteAtlas> binderAtlas;
    engine::Ref<engine::SpriteAtlas> GetAtlas() const { return binderAtlas; }
};
