#pragma once
// A movie clip: frames shown one after another on the game clock, each for `interval` seconds scaled by
// timeScale; it loops, or plays a set number of times and fires onPlayEnd.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class TextureObject;

class FrameClip : public UIObject {
  public:
    ~FrameClip() override;
    std::vector<std::shared_ptr<TextureObject>> frames;
    float interval = 0.1f;
    float timeScale = 1;
    bool swing = false;
    int frameCount() const { return static_cast<int>(frames.size()); }
    int frame() const { return frame_; }
    void SetFrame(int f);
    bool playing() const { return playing_; }
    void SetPlaying(bool on);
    // Plays from `start` to `end` (-1: the last frame) `times` times (0: forever), then stays on `endAt`
    // (-1: `end`) and fires onPlayEnd.
    void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
    // Moves on by dt seconds (the stage does it every frame while playing).
    void Advance(float dt);
    void Dispose() override;

  private:
    int frame_ = 0, start_ = 0, end_ = -1, times_ = 0, endAt_ = -1, played_ = 0;
    bool playing_ = false, reversed_ = false, ended_ = false;
    float elapsed_ = 0;
    uint64_t ticker_ = 0;
};

}  // namespace kit::ui
