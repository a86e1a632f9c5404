#pragma once
// The skeletal animation runtime's component, headless: tracks that play named animations with a loop
// flag on the game clock. Durations come from the skeleton data (SetAnimationDuration); an animation
// without one lasts one second. A non-looping animation holds its last pose and stays current.
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace kit {

struct TrackEntry {
    std::string animation;
    bool loop = false;
    float trackTime = 0;  // seconds since it started
    bool complete = false;
};

class SkeletonAnimation : public engine::Behaviour {
  public:
    float timeScale = 1;

    // Starts the animation on the track (from its beginning, also when it was already playing).
    const TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
    // The animation playing on track 0 ("" when none).
    std::string AnimationName() const;
    // The entry of a track; null when the track plays nothing.
    const TrackEntry* GetCurrent(int track) const;
    void ClearTrack(int track);
    // How many times SetAnimation started something (all tracks).
    int startCount() const { return startCount_; }

    void SetAnimationDuration(const std::string& name, float seconds);
    float AnimationDuration(const std::string& name) const;

    void Update() override;

  private:
    std::vector<TrackEntry> tracks_;
    std::vector<bool> used_;
    std::map<std::string, float> durations_;
    int startCount_ = 0;
};

}  // namespace kit
