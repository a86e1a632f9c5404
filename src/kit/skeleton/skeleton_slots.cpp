/*
 * Stores a skeleton's slots in draw order and turns the attachments they show into one mesh. The
 * editing methods look a slot up by name and change its attachment list or its showing index;
 * BuildMesh then reads the slots from first to last. showing must be -1 or a valid index into that
 * slot's attachments, since it is used without a further check.
 */
#include "kit/skeleton/skeleton_slots.h"

#include <cmath>

namespace kit {

// A linear search. The pointer goes into slots_, so it must not be kept across an AddSlot that
// appends.
SkeletonSlot* SkeletonSlots::Find(const std::string& slot) {
    for (auto& s : slots_)
        if (s.name == slot) return &s;
    return nullptr;
}

const SkeletonSlot* SkeletonSlots::Find(const std::string& slot) const {
    // The cast lets both overloads share one search, which changes nothing.
    return const_cast<SkeletonSlots*>(this)->Find(slot);
}

SkeletonSlot& SkeletonSlots::AddSlot(const std::string& slot, const engine::Ref<engine::Transform>& bone) {
    SkeletonSlot* s = Find(slot);
    if (!s) {
        slots_.push_back(SkeletonSlot{slot, bone, {}, -1});
        return slots_.back();
    }
    s->bone = bone;
    return *s;
}

void SkeletonSlots::AddAttachment(const std::string& slot, const SkeletonAttachment& a) {
    SkeletonSlot* s = Find(slot);
    // A slot made here has no bone, so its quads sit in the root's space until AddSlot gives it
    // one.
    if (!s) s = &AddSlot(slot, {});
    for (auto& old : s->attachments)
        if (old.name == a.name) {
            // Replacing in place keeps the index, so a slot showing this attachment goes on
            // showing it with the new data.
            old = a;
            return;
        }
    s->attachments.push_back(a);
    if (s->showing < 0) s->showing = static_cast<int>(s->attachments.size()) - 1;
}

bool SkeletonSlots::SetAttachment(const std::string& slot, const std::string& name) {
    SkeletonSlot* s = Find(slot);
    if (!s) return false;
    if (name.empty()) {
        s->showing = -1;
        return true;
    }
    for (size_t i = 0; i < s->attachments.size(); ++i)
        if (s->attachments[i].name == name) {
            s->showing = static_cast<int>(i);
            return true;
        }
    return false;
}

std::string SkeletonSlots::GetAttachment(const std::string& slot) const {
    const SkeletonSlot* s = Find(slot);
    if (!s || s->showing < 0) return {};
    return s->attachments[static_cast<size_t>(s->showing)].name;
}

int SkeletonSlots::visibleCount() const {
    int n = 0;
    for (const auto& s : slots_) n += s.showing >= 0 ? 1 : 0;
    return n;
}

void SkeletonSlots::BuildMesh(const engine::Transform& root, engine::Mesh& out,
                              std::vector<engine::Ref<engine::Material>>& materials) const {
    std::vector<engine::Vector3> verts;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Color> colors;
    std::vector<std::vector<int>> subMeshes;
    materials.clear();
    for (const auto& s : slots_) {
        if (s.showing < 0) continue;
        const SkeletonAttachment& a = s.attachments[static_cast<size_t>(s.showing)];
        // A missing or destroyed bone falls back to the root, so the part is still drawn.
        const engine::Transform* bone = s.bone && !s.bone->IsDestroyed() ? s.bone.get() : &root;
        float rad = a.rotation * 3.14159265358979f / 180.0f;
        float c = std::cos(rad), sn = std::sin(rad);
        float hw = a.size.x / 2, hh = a.size.y / 2;
        // Bottom-left, bottom-right, top-right, top-left.
        const engine::Vector2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        const engine::Vector2 uvs[4] = {{a.uvRect.x, a.uvRect.y},
                                        {a.uvRect.x + a.uvRect.width, a.uvRect.y},
                                        {a.uvRect.x + a.uvRect.width, a.uvRect.y + a.uvRect.height},
                                        {a.uvRect.x, a.uvRect.y + a.uvRect.height}};
        int base = static_cast<int>(verts.size());
        for (int i = 0; i < 4; ++i) {
            engine::Vector2 p = corners[i];
            // Rotates the corner about the quad's centre, then moves it by the offset. For size
            // (2, 1) at 90 degrees, corner (1, -0.5) turns to about (0.5, 1).
            engine::Vector3 inBone{a.offset.x + p.x * c - p.y * sn, a.offset.y + p.x * sn + p.y * c, 0};
            // Points on a bone go through world space into the root's space; those of the root are
            // already there.
            verts.push_back(bone == &root ? inBone
                                          : root.InverseTransformPoint(bone->TransformPoint(inBone)));
            uv.push_back(uvs[i]);
            colors.push_back(a.color);
        }
        // Only the previous material is compared, because merging across a different one would
        // change the draw order. Materials A, A, B, A give three sub-meshes.
        if (materials.empty() || materials.back() != a.material) {
            materials.push_back(a.material);
            subMeshes.emplace_back();
        }
        auto& tris = subMeshes.back();
        // base skips the vertices of earlier quads: the second quad has base 4 and the triangles
        // 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(base + k);
    }
    out.Clear();
    out.SetVertices(std::move(verts));
    out.SetUV(std::move(uv));
    out.SetColors(std::move(colors));
    out.SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        out.SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
}

}  // namespace kit
