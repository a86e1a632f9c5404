#pragma once
// The rectangle of a built-in UI object: anchors in the parent's rectangle, a pivot, a size delta and the
// anchored position. It sits beside the object's Transform, whose local position stays the one source of
// the object's place: the anchored position is read from it and written to it. Changing anchors, pivot or
// size through this class keeps the anchored positions of this object and of its children, as authored
// layouts expect.
#include <array>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform : public Component {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // The rectangle of `go`, added when missing (UI components need one). Null for a destroyed object.
    static Ref<RectTransform> Ensure(GameObject* go);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Position of the pivot relative to the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Lower-left and upper-right corner offsets from the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners (screen pixels on screen-space canvases).
    Rect worldRect() const;

    // The rectangle of the parent object, when it has one.
    RectTransform* parentRect() const;

  private:
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parent) const;
    // Applies a change of this rectangle while keeping the anchored positions of it and its children.
    template <class F>
    void Change(F&& f);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
