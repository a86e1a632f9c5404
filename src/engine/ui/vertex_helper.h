#pragma once
// The mesh of a UI graphic as the mesh effects see it: vertices with 8-bit colours, and triangles.
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

class VertexHelper {
  public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 p, Color32 c, Vector2 uv) { verts_.push_back({p, c, uv}); }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    void PopulateUIVertex(UIVertex& v, int i) const { v = verts_.at(i); }
    void SetUIVertex(const UIVertex& v, int i) { verts_.at(i) = v; }
    // The mesh as a list of three vertices per triangle.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    // Replaces the mesh by a triangle list (three vertices per triangle).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }

  private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace engine
