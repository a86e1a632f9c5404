/*
 * Draws worlds into offscreen targets and saves them as PNG files. CaptureScreenshot and
 * FrameShots wait for the EndOfFrame hook, while DrawOffscreen draws straight away. FrameShots
 * keeps one target and drawer for all its requests; a single screenshot makes its own and drops
 * them afterwards.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <charconv>

#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"

namespace engine {

bool DrawOffscreen(World& world, FrameImage& out, std::string& error, bool overlay) {
    auto target = RenderTarget::CreateOffscreen(Screen::width(), Screen::height(), error);
    if (!target) return false;
    FrameRenderer r(*target);
    r.overlay = overlay;
    r.Draw(world);
    return target->ReadPixels(out);
}

namespace ScreenCapture {

void CaptureScreenshot(const std::string& path, int superSize) {
    World* w = World::current();
    if (!w) {
        Debug::LogError("CaptureScreenshot: no world to draw");
        return;
    }
    superSize = std::clamp(superSize, 1, 8);
    // The hook's ID is known only after AddFrameHook returns, so the lambda reads it through a
    // shared cell and can remove itself after one run.
    auto id = std::make_shared<uint64_t>(0);
    *id = w->AddFrameHook(FramePhase::EndOfFrame, [w, id, path, superSize] {
        w->RemoveFrameHook(*id);
        std::string error;
        auto target =
            RenderTarget::CreateOffscreen(Screen::width() * superSize, Screen::height() * superSize, error);
        FrameImage image;
        if (target) {
            FrameRenderer r(*target);
            r.Draw(*w);
            if (!target->ReadPixels(image)) error = "the frame could not be read back";
        }
        // An error from creating the target or reading it back skips the writing, so the first
        // cause is the one logged.
        if (error.empty()) WritePng(path, image, error);
        if (!error.empty()) Debug::LogError("CaptureScreenshot " + path + ": " + error);
    });
}

}  // namespace ScreenCapture

bool ParseShot(const std::string& text, ShotRequest& out, std::string& error) {
    size_t colon = text.find(':');
    int n = -1;
    if (colon != std::string::npos) {
        auto [p, ec] = std::from_chars(text.data(), text.data() + colon, n);
        // The number must fill everything before the first colon: "5:a:b.png" gives frame 5 and
        // file "a:b.png", while "5x:a.png" is refused.
        if (ec != std::errc() || p != text.data() + colon) n = -1;
    }
    if (colon == std::string::npos || n < 0 || colon + 1 >= text.size()) {
        error = "a shot is N:FILE.png (frame count, colon, file): " + text;
        return false;
    }
    out.frame = n;
    out.path = text.substr(colon + 1);
    return true;
}

// done_ takes its size from the member shots_, since the parameter has been moved from; this
// relies on shots_ being declared before done_.
FrameShots::FrameShots(World& world, std::vector<ShotRequest> shots, bool overlay)
    : world_(world), shots_(std::move(shots)), done_(shots_.size(), false) {
    if (shots_.empty()) return;
    std::string error;
    target_ = RenderTarget::CreateOffscreen(Screen::width(), Screen::height(), error);
    if (!target_) {
        errors_.push_back(error);
        return;
    }
    renderer_ = std::make_unique<FrameRenderer>(*target_);
    renderer_->overlay = overlay;
    // The hook captures this, so the destructor has to remove it, and the world must outlive this
    // object.
    hook_ = world_.AddFrameHook(FramePhase::EndOfFrame, [this] { AtEndOfFrame(); });
}

FrameShots::~FrameShots() {
    if (hook_) world_.RemoveFrameHook(hook_);
}

void FrameShots::AtEndOfFrame() {
    int frame = world_.time().frameCount;
    bool drawn = false;
    FrameImage image;
    for (size_t i = 0; i < shots_.size(); ++i) {
        if (done_[i] || shots_[i].frame != frame) continue;
        // Marked before the attempt, so a failed shot is reported once, not retried, and not
        // listed as pending.
        done_[i] = true;
        std::string error;
        // Requests for the same frame share one drawing; only a failed read-back makes the next
        // one draw again.
        if (!drawn) {
            renderer_->Draw(world_);
            drawn = target_->ReadPixels(image);
        }
        if (!drawn)
            error = "the frame could not be read back";
        else if (WritePng(shots_[i].path, image, error))
            ++written_;
        if (!error.empty()) errors_.push_back(shots_[i].path + ": " + error);
    }
}

std::vector<ShotRequest> FrameShots::pending() const {
    std::vector<ShotRequest> out;
    // If the target could not be made, no hook ran and every request is still listed here.
    for (size_t i = 0; i < shots_.size(); ++i)
        if (!done_[i]) out.push_back(shots_[i]);
    return out;
}

}  // namespace engine
