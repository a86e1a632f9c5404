#pragma once
// Fading afterimages behind a moving character: while trailing, a snapshot of the character's mesh parts
// every offsetTime seconds. Each part fades from `color` to transparent over showTime on a tween of its
// own (the fade goes on when the character stops trailing or goes away); a timer of the same length puts
// the snapshot back in the idle pool of its direction for reuse.
#include <map>
#include <queue>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

class TrailingEffect : public engine::Behaviour {
  public:
    static constexpr const char* kTintShader = "Skeleton/Tint";

    bool IsTrailing = false;
    float timeSnap = 0;
    float offsetTime = 0.05f;
    float showTime = 0.25f;
    int direction = 0;
    engine::Color color{1, 1, 1, 1};
    engine::Color blackcolor{0, 0, 0, 1};
    std::vector<engine::Ref<engine::Renderer>> meshrenderers;
    engine::Ref<engine::GameObject> SnapPool;
    std::map<int, std::queue<engine::Ref<engine::GameObject>>> SnapGameObjectPools;

    void InitTrail(float offsettime, float showtime);
    // Destroys the idle snapshots of every direction; fading ones are left alone.
    void ClearSnapPools();
    engine::Ref<engine::GameObject> SnapShotMesh(int dir, bool IsDestory);
    // Snapshots on their way back to a pool (tests and benchmarks).
    int fadingCount() const { return inFlight_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    // Fades one part of a snapshot: `block` (with "_Black") takes the colour at each step.
    void StartFade(const engine::Ref<engine::Renderer>& part, const engine::MaterialPropertyBlock& block);
    // After showTime the snapshot goes back to the pool of `dir`; when this effect is gone by then, the
    // snapshot has no pool any more and is destroyed.
    void StartTimer(const engine::Ref<engine::GameObject>& snap, int dir);
    int inFlight_ = 0;
};
