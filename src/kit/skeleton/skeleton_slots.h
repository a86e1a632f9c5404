#pragma once
// The parts of a skeleton: slots in draw order, each showing one of its region attachments (a textured
// quad placed in its bone's space) or none, and the mesh they make together.
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/transform.h"

namespace kit {

struct SkeletonAttachment {
    std::string name;
    engine::Ref<engine::Material> material;
    engine::Vector2 size{1, 1};
    engine::Vector2 offset{0, 0};  // the quad's centre in the bone's space
    float rotation = 0;            // degrees, about the bone's z axis
    engine::Rect uvRect{0, 0, 1, 1};
    engine::Color color{1, 1, 1, 1};
};

struct SkeletonSlot {
    std::string name;
    engine::Ref<engine::Transform> bone;  // null: the skeleton's own object
    std::vector<SkeletonAttachment> attachments;
    int showing = -1;  // index into attachments, -1 for none
};

class SkeletonSlots {
  public:
    // Adds the slot at the end of the draw order, or gives an existing one the bone.
    SkeletonSlot& AddSlot(const std::string& slot, const engine::Ref<engine::Transform>& bone);
    // Adds (or replaces by name) an attachment of the slot, which is made when missing; a slot that
    // showed nothing shows its first attachment.
    void AddAttachment(const std::string& slot, const SkeletonAttachment& a);
    // Shows the named attachment ("" for none); false when the slot or the attachment is unknown.
    bool SetAttachment(const std::string& slot, const std::string& name);
    std::string GetAttachment(const std::string& slot) const;
    const std::vector<SkeletonSlot>& slots() const { return slots_; }
    int visibleCount() const;

    // The showing attachments as one mesh in the space of `root`: four vertices per quad, one sub-mesh
    // per run of slots with the same material, whose materials go to `materials`.
    void BuildMesh(const engine::Transform& root, engine::Mesh& out,
                   std::vector<engine::Ref<engine::Material>>& materials) const;

  private:
    SkeletonSlot* Find(const std::string& slot);
    const SkeletonSlot* Find(const std::string& slot) const;
    std::vector<SkeletonSlot> slots_;
};

}  // namespace kit
