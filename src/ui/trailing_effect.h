#pragma once
// Fading afterimages behind a moving character: while trailing, a snapshot of the character's mesh parts
// every offsetTime seconds, each fading from `color` to transparent over showTime and then going back to
// the idle pool of its direction for reuse.
#include <deque>
#include <map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/math/color.h"
#include "engine/render/renderer.h"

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
    std::map<int, std::deque<engine::Ref<engine::GameObject>>> SnapGameObjectPools;

    void InitTrail(float offsettime, float showtime);
    // Destroys the idle snapshots of every direction; fading ones are left alone.
    void ClearSnapPools();
    engine::Ref<engine::GameObject> SnapShotMesh(int dir, bool IsDestory);
    // Snapshot objects that exist (idle or fading) for tests and benchmarks.
    int fadingCount() const { return static_cast<int>(fades_.size()); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    struct Fade {
        engine::Ref<engine::GameObject> snapshot;
        float start = 0;
        int dir = 0;
        bool pool = false;
    };
    void StartFade(const engine::Ref<engine::GameObject>& snap, int dir, bool pool);
    void ApplyAlpha(engine::GameObject& snap, float alpha);
    std::vector<Fade> fades_;
};
