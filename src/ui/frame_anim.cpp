/*
 * Steps a sprite renderer through a list of frames. Awake has to find the renderer before Start
 * can show anything. PlayOnce and PlayLoop reset the shared index and timer, which Update then
 * advances, passing each new index to Show.
 */
#include "ui/frame_anim.h"

#include <exception>

#include "core/logger.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"

void FrameAnim::Awake() {
    img = GetComponent<engine::SpriteRenderer>();
}

void FrameAnim::Start() {
    if (!play_onwake) return;
    if (is_loop)
        PlayLoop();
    else
        PlayOnce(nullptr);
}

void FrameAnim::PlayOnce(std::function<void()> on_play_end) {
    if (anims.empty()) return;
    end_func = std::move(on_play_end);
    is_loop = false;
    play_time = 0;
    is_playing = true;
    index = 0;
    Show();
}

void FrameAnim::PlayLoop() {
    if (anims.empty()) return;
    play_time = 0;
    is_loop = true;
    is_playing = true;
    index = 0;
    Show();
}

void FrameAnim::AddSpriteFrames(const std::vector<engine::Ref<engine::Object>>& sprites) {
    anims.clear();
    for (const auto& o : sprites) anims.push_back(o.As<engine::Sprite>());
}

void FrameAnim::Show() {
    if (!img || index < 0 || index >= static_cast<int>(anims.size())) return;
    img->sprite = anims[static_cast<size_t>(index)];
}

void FrameAnim::Update() {
    if (!is_playing || anims.empty()) return;
    play_time += engine::Time::deltaTime();
    // A hair of slack: float sums of frame times land just short of a whole duration.
    if (play_time < duration - 1e-6f) return;
    // Subtracting keeps the remainder: at duration 0.1, a total of 0.13 leaves 0.03 towards the
    // next frame.
    play_time -= duration;
    ++index;
    int n = static_cast<int>(anims.size());
    if (is_loop || index < n) {
        index %= n;
        Show();
        return;
    }
    // Cleared before the callback, so that a PlayLoop called from inside it is not switched off
    // again.
    is_playing = false;  // the last frame stays shown
    if (end_func) {
        try {
            end_func();
        } catch (const std::exception& e) {
            Logger::LogError("FrameAnim end callback got exception {0}", e.what());
        }
    }
}
