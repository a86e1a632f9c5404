/*
 * Advances a frame index from a ticker that is registered while playing_ is on. SetPlaySettings
 * resets the run and starts it; each tick reaches Advance, which turns elapsed time into frame
 * steps. The ticker captures a bare this, so Dispose and the destructor both remove it.
 */
#include "kit/ui_toolkit/frame_clip.h"

#include <algorithm>

#include "kit/ui_toolkit/timers.h"

namespace kit::ui {

FrameClip::~FrameClip() {
    if (ticker_) Timers::inst().RemoveTicker(ticker_);
}

void FrameClip::SetFrame(int f) {
    frame_ = frameCount() > 0 ? std::clamp(f, 0, frameCount() - 1) : 0;
    elapsed_ = 0;
}

void FrameClip::SetPlaying(bool on) {
    playing_ = on;
    if (on && !ticker_ && !disposed_) ticker_ = Timers::inst().AddTicker([this](float dt) { Advance(dt); });
    if (!on && ticker_) {
        Timers::inst().RemoveTicker(ticker_);
        ticker_ = 0;
    }
}

void FrameClip::SetPlaySettings(int start, int end, int times, int endAt) {
    start_ = std::max(0, start);
    end_ = end;
    times_ = std::max(0, times);
    endAt_ = endAt;
    played_ = 0;
    ended_ = false;
    reversed_ = false;
    SetFrame(start_);
    SetPlaying(true);
}

void FrameClip::Advance(float dt) {
    if (!playing_ || ended_ || frameCount() == 0 || interval <= 0) return;
    int last = end_ < 0 || end_ >= frameCount() ? frameCount() - 1 : end_;
    elapsed_ += dt * timeScale;
    // One long tick can pass several frames: 0.25 s at interval 0.1 makes two steps and carries
    // about 0.05 over.
    while (elapsed_ >= interval && !ended_) {
        elapsed_ -= interval;
        int next = frame_ + (reversed_ ? -1 : 1);
        bool wrapped = false;
        if (!reversed_ && next > last) {
            if (swing) {
                reversed_ = true;
                // Turns without showing the end frame twice: for frames 0 to 3 the order is 2, 3,
                // 2. The pass counts only once it is back past the start.
                next = std::max(start_, last - 1);
            } else {
                next = start_;
                wrapped = true;
            }
        } else if (reversed_ && next < start_) {
            reversed_ = false;
            next = std::min(last, start_ + 1);
            wrapped = true;
        }
        if (wrapped && times_ > 0 && ++played_ >= times_) {
            // Set before the event, so a handler can start a new run with SetPlaySettings.
            ended_ = true;
            frame_ = endAt_ < 0 ? last : std::clamp(endAt_, 0, frameCount() - 1);
            DispatchEvent("onPlayEnd");
            return;
        }
        frame_ = next;
    }
}

void FrameClip::Dispose() {
    SetPlaying(false);
    UIObject::Dispose();
}

}  // namespace kit::ui
