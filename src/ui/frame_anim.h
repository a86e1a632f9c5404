#pragma once
// A flip-book on a sprite renderer: frames shown one after another at a fixed duration, looping or once
// with an end callback. Advances at most one frame per engine frame, on scaled game time.
#include <functional>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"

class FrameAnim : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Sprite>> anims;
    float duration = 0.1f;
    bool is_loop = true;
    bool play_onwake = true;
    bool is_playing = false;
    float play_time = 0;
    engine::Ref<engine::SpriteRenderer> img;
    int index = 0;
    std::function<void()> end_func;

    void PlayOnce(std::function<void()> on_play_end);
    void PlayLoop();
    // The frames in order; an element that is not a sprite becomes an empty frame.
    void AddSpriteFrames(const std::vector<engine::Ref<engine::Object>>& sprites);

    void Awake() override;
    void Start() override;
    void Update() override;

  protected:
    void ReleaseCallbacks() override { end_func = nullptr; }

  private:
    void Show();
};
