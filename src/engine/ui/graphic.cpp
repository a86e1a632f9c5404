/*
 * Builds the meshes of UI elements and answers whether a screen point hits them. GetMesh clears
 * the helper, lets OnPopulateMesh fill it and then passes it through the enabled mesh effects,
 * which can unpack it into a flat triangle stream and pack it again. Effects bump the graphic's
 * mesh version when switched on or off. Raycast tests the element's own rectangle first, then the
 * masks on its object and ancestors.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Expands indexed triangles into three vertices each, replacing what `stream` held. A quad with 4
// vertices and 6 indices becomes 6 vertices.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    // Whole triangles only: one bad index must not shift every later triangle by a vertex.
    auto ok = [&](int i) { return i >= 0 && i < static_cast<int>(verts_.size()); };
    // Comparing t + 2 with the size keeps an empty list from underflowing and drops an incomplete
    // tail: with 7 indices, t takes 0 and 3 and the last index is ignored.
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        int a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        if (ok(a) && ok(b) && ok(c)) stream.insert(stream.end(), {verts_[a], verts_[b], verts_[c]});
    }
}

// Vertices are not merged again, so a 4-vertex quad sent through both stream calls comes back with
// 6.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    for (size_t i = 0; i + 2 < stream.size(); i += 3) {
        int b = static_cast<int>(verts_.size());
        verts_.insert(verts_.end(), {stream[i], stream[i + 1], stream[i + 2]});
        AddTriangle(b, b + 1, b + 2);
    }
}

void Graphic::Awake() {
    RectTransform::Ensure(go_);
}

Ref<RectTransform> Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Ref<Canvas> Graphic::canvas() const {
    return go_ && !IsDestroyed() ? Canvas::Of(go_) : Ref<Canvas>();
}

// Does not look at raycastTarget; a caller that cares must check it.
bool Graphic::Raycast(Vector2 p) const {
    if (IsDestroyed() || !go_) return false;
    auto rt = rectTransform();
    if (!rt || !rt->worldRect().Contains(p)) return false;
    // Starts at the graphic's own object, so a mask beside the graphic clips it too. Disabled
    // masks are skipped.
    for (GameObject* g = go_; g;) {
        for (auto& m : g->GetComponents<RectMask2D>())
            if (m->isActiveAndEnabled() && !m->Contains(p)) return false;
        Transform* up = g->transformPtr()->parentPtr();
        g = up ? up->gameObjectPtr() : nullptr;
    }
    return true;
}

void Graphic::AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1) const {
    Color32 c = Color32::FromColor(color);
    // Indices are relative to the vertices already present, so several quads can share one helper.
    int b = vh.currentVertCount();
    vh.AddVert({x0, y0, 0}, c, {0, 0});
    vh.AddVert({x0, y1, 0}, c, {0, 1});
    vh.AddVert({x1, y1, 0}, c, {1, 1});
    vh.AddVert({x1, y0, 0}, c, {1, 0});
    vh.AddTriangle(b, b + 1, b + 2);
    vh.AddTriangle(b + 2, b + 3, b);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    auto rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

void Graphic::GetMesh(VertexHelper& vh) {
    vh.Clear();
    if (IsDestroyed() || !go_) return;
    OnPopulateMesh(vh);
    // Effects run in the order GetComponents returns them, each seeing the previous one's result.
    for (auto& e : go_->GetComponents<BaseMeshEffect>())
        if (e->isActiveAndEnabled()) e->ModifyMesh(vh);
}

// GetMesh skips disabled effects, so switching one on or off changes the mesh although no setting
// changed.
void BaseMeshEffect::OnEnable() {
    if (auto g = graphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnDisable() {
    if (auto g = graphic()) g->SetVerticesDirty();
}

void RectMask2D::Awake() {
    RectTransform::Ensure(go_);
}

// Without a RectTransform this is false, so an enabled mask then blocks every hit below it.
bool RectMask2D::Contains(Vector2 p) const {
    auto rt = GetComponent<RectTransform>();
    return rt && rt->worldRect().Contains(p);
}

}  // namespace engine
