#pragma once
// Canvas: the root of a built-in UI tree. A screen-space canvas lays itself over the screen: its rectangle
// is the screen size divided by the scale factor, centred, scaled by it, so world positions below it are
// screen pixels. The scaler on the same object chooses the scale factor.
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The nearest enabled canvas above (or on) `go`, and the outermost one.
    static Ref<Canvas> Of(GameObject* go);
    bool isRootCanvas() const;
    Ref<Canvas> rootCanvas() const;
    float scaleFactor() const;
    // Sorting order used for raycasts: this canvas's own when root or overriding, else its root's.
    int effectiveSortingOrder() const;

    // Lays out this canvas over the screen (screen-space roots only).
    void Layout();
    // Lays out every canvas of the current world (the event system does so before each raycast).
    static void ForceUpdateCanvases();
};

class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The scale factor for a screen of the given size.
    float ComputeScale(float screenWidth, float screenHeight) const;
    void Awake() override;
};

}  // namespace engine
