#pragma once
// Position, rotation and scale of a scene object, and the object hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

// Told when a transform or one of its ancestors changed (the physics scenes keep only moved colliders in
// their per-step sync this way), and when the transform goes away.
class TransformListener {
  public:
    virtual void OnTransformChanged() = 0;
    virtual void OnTransformGone() = 0;

  protected:
    ~TransformListener() = default;
};

class Transform : public Component {
  public:
    Transform() = default;
    ~Transform() override;

    Ref<Transform> parent() const;
    Transform* parentPtr() const { return parent_; }
    // Keeps the world position, rotation and scale unless `worldPositionStays` is false. A parent that is
    // this transform or one of its descendants is refused (logged).
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Ref<Transform> root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Ref<Transform> GetChild(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by path of child names, "a/b/c"; null when any step is missing.
    Ref<Transform> Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // World scale, ignoring skew.
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    void Translate(Vector3 delta);      // in world space
    void Rotate(Vector3 eulerDegrees);  // in local space

    // Grows whenever this transform or one of its ancestors changes: the physics scene re-syncs colliders
    // whose transform moved without comparing poses.
    uint32_t changeVersion() const { return changeVersion_; }
    void AddListener(TransformListener* l);
    void RemoveListener(TransformListener* l);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

  private:
    friend class GameObject;
    friend class World;
    void Detach();  // removes from the parent's child list
    void Touch();   // bumps the change version of this subtree
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::vector<TransformListener*> listeners_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    uint32_t changeVersion_ = 0;
};

}  // namespace engine
