#pragma once
// Scroll view: moves its content inside its viewport by drags and scroll wheel, reports the normalised
// position, and raises its value-changed event whenever the content moved, whoever moved it (checked
// after every frame's updates).
#include "engine/math/rect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    // Elastic content springs back at once when released (no animation): it is kept inside as Clamped.
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = UIEvent<Vector2>;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float scrollSensitivity = 1;
    ScrollRectEvent onValueChanged;

  protected:
    void ReleaseCallbacks() override { onValueChanged.RemoveAllListeners(); }

  public:
    void Awake() override;
    void LateUpdate() override;

    // 0..1 per axis: x 0 = content's left edge at the viewport's, y 0 = content's bottom edge at the
    // viewport's.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() {}
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

  private:
    RectTransform* viewRect() const;
    // Content and view bounds in world space.
    bool Bounds(Rect& contentB, Rect& viewB) const;
    // Moves the content by a world-space offset, kept inside when clamped; raises the event when it moved.
    // The horizontal and vertical switches lock only the user's drags and wheel, not the position setters.
    void MoveContent(Vector2 worldDelta, bool byUser);
    void NotifyIfMoved();
    float WorldScale() const;

    bool dragging_ = false;
    bool hasPrev_ = false;
    Vector2 prevAnchored_;
    Vector2 prevNormalized_;
};

}  // namespace engine
