#pragma once
// A named transition of a panel: keyed changes of its children's properties (x, y, width, height, alpha,
// rotation, scaleX, scaleY, visible) over time, played on the game clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/ui_toolkit/easing.h"

namespace kit::ui {

class Panel;
class UIObject;

class Timeline {
  public:
    Timeline(Panel* owner, std::string name) : name_(std::move(name)), owner_(owner) {}
    ~Timeline();
    const std::string& name() const { return name_; }

    // At `time`, sets the property of the child named `target` ("" : the panel itself).
    void AddSet(const std::string& target, const std::string& prop, float time, float value);
    // From `time` for `duration`, tweens the property from `from` to `to`.
    void AddTween(const std::string& target, const std::string& prop, float time, float duration, float from,
                  float to, Easing ease = Easing::QuadOut);
    float totalDuration() const;
    int keyCount() const { return static_cast<int>(keys_.size()); }

    // Plays `times` times (-1: until stopped) after `delay`; onComplete runs when it ends.
    void Play(std::function<void()> onComplete = nullptr, int times = 1, float delay = 0);
    // With setToComplete the properties jump to their last values; processCallback runs onComplete.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return ticker_ != 0; }
    float timeScale = 1;
    void Detach();

    static bool SetProp(UIObject& o, const std::string& prop, float v);
    static float GetProp(const UIObject& o, const std::string& prop);

  private:
    struct Key {
        std::string target, prop;
        float time, duration, from, to;
        Easing ease;
    };
    void Advance(float dt);
    void ApplyAt(float t);
    std::string name_;
    Panel* owner_;
    std::vector<Key> keys_;
    uint64_t ticker_ = 0;
    float elapsed_ = 0, delay_ = 0;
    int times_ = 1;
    std::function<void()> onComplete_;
};

}  // namespace kit::ui
