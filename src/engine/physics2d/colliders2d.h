#pragma once
// The 2D collider kinds: box, circle, capsule, edge chain and polygon.
#include <vector>

#include "engine/physics2d/collider2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);

  protected:
    void LocalGeometry(ColliderGeometry& out) const override;

  private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r);

  protected:
    void LocalGeometry(ColliderGeometry& out) const override;

  private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// Two half circles joined by a box; when the length is not above the width it is a circle.
class CapsuleCollider2D : public Collider2D {
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D d);

  protected:
    void LocalGeometry(ColliderGeometry& out) const override;

  private:
    Vector2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// Line segments between consecutive points (open, two-sided).
class EdgeCollider2D : public Collider2D {
  public:
    EdgeCollider2D();
    const std::vector<Vector2>& points() const { return points_; }
    // Fewer than two points are refused (logged) and the points stay.
    bool SetPoints(std::vector<Vector2> points);
    int pointCount() const { return static_cast<int>(points_.size()); }
    int edgeCount() const { return points_.empty() ? 0 : static_cast<int>(points_.size()) - 1; }

  protected:
    void LocalGeometry(ColliderGeometry& out) const override;

  private:
    std::vector<Vector2> points_;
};

// One or more closed paths; concave paths are split into triangles.
class PolygonCollider2D : public Collider2D {
  public:
    PolygonCollider2D();
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int n);
    std::vector<Vector2> GetPath(int index) const;  // empty when out of range
    void SetPath(int index, std::vector<Vector2> points);
    // Path 0.
    std::vector<Vector2> points() const { return GetPath(0); }
    void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
    int GetTotalPointCount() const;

  protected:
    void LocalGeometry(ColliderGeometry& out) const override;

  private:
    std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine
