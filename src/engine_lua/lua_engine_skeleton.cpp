// The skeletal animation runtime's parts: slots with region attachments drawn as one mesh, and the parts
// renderer that keeps a copy of them on an object of its own.
#include "binding/binding.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/skeleton/skeleton_animation.h"
#include "kit/skeleton/skeleton_parts_renderer.h"

namespace mrv::lua_engine {

// Publishes the slot-and-attachment side of skeletal animation to Lua. A script fills in an
// attachment value, hands it to a skeleton under a slot name, and the skeleton builds one mesh
// from its slots. A parts renderer on another object can then take a snapshot of that mesh with
// RenderParts, whose copy does not follow later changes until it is called again. Each Note is
// tied to its member by the Lua name, so the two strings must change together.
void RegisterSkeletonParts(binding::Registry& r) {
    using kit::SkeletonAnimation;
    using kit::SkeletonAttachment;
    using kit::SkeletonPartsRenderer;
    using P = std::vector<std::string>;
    // The constructor takes no arguments, so the defaults listed in the note on "new" come from
    // the struct itself; change them there and the text here goes stale. The offset is the quad's
    // centre, not a corner: with the default 1 x 1 size and no offset, the quad reaches from -0.5
    // to 0.5 on both sides of the bone's origin.
    r.Value<SkeletonAttachment>("Engine.SkeletonAttachment")
        .Constructor<>()
        .Summary(
            "A region attachment: a textured quad that a skeleton's slot shows, placed in its bone's space.")
        .Field("name", &SkeletonAttachment::name)
        .Field("material", &SkeletonAttachment::material)
        .Field("size", &SkeletonAttachment::size)
        .Field("offset", &SkeletonAttachment::offset)
        .Field("rotation", &SkeletonAttachment::rotation)
        .Field("uvRect", &SkeletonAttachment::uvRect)
        .Field("color", &SkeletonAttachment::color)
        .Note("new",
              "An attachment without name or material: a 1 x 1 quad at the bone's origin, unturned, showing "
              "the "
              "whole texture in white.")
        .Note("name", "The attachment's name within its slot.")
        .Note("material", "The material the quad draws with.")
        .Note("size", "Width and height of the quad.")
        .Note("offset", "The quad's centre in the bone's space.")
        .Note("rotation", "Turn of the quad about the bone's z axis, in degrees.")
        .Note("uvRect", "The part of the texture the quad shows, in 0..1 coordinates.")
        .Note("color", "The quad's vertex colour.");
    // Slot queries go through parts(), hence the lambdas; their deduced return type hands back the
    // name by value and the slot count as an int. As a worked case, adding attachment "a" to an
    // unknown slot creates the slot and shows "a", giving slotCount 1 and visibleCount 1. Adding
    // "b" leaves "a" showing until SetAttachment picks "b". partsMesh is nil before the first
    // slot, so scripts must check it.
    r.Class<SkeletonAnimation>("Engine.SkeletalAnimation")
        .Method("AddSlot", &SkeletonAnimation::AddSlot)
        .Method("AddAttachment", &SkeletonAnimation::AddAttachment)
        .Method("SetAttachment", &SkeletonAnimation::SetAttachment)
        .Method("GetAttachment", [](const SkeletonAnimation& s,
                                    const std::string& slot) { return s.parts().GetAttachment(slot); })
        .Property("slotCount",
                  [](const SkeletonAnimation& s) { return static_cast<int>(s.parts().slots().size()); })
        .Property("visibleCount", [](const SkeletonAnimation& s) { return s.parts().visibleCount(); })
        .Method("UpdateMesh", &SkeletonAnimation::UpdateMesh)
        .Property("partsMesh", &SkeletonAnimation::partsMesh)
        .Note(
            "AddSlot",
            "Adds a slot at the end of the draw order whose attachments follow the bone (nil: this object), "
            "or gives an existing slot the bone.",
            P{"slot", "bone"})
        .Note("AddAttachment",
              "Adds or replaces by name an attachment of the slot (made when missing); a slot that showed "
              "nothing shows it.",
              P{"slot", "attachment"})
        .Note("SetAttachment", "Shows the named attachment in the slot (\"\" for none).", P{"slot", "name"},
              "false when the slot or the attachment is unknown.")
        .Note("GetAttachment", "The name of the attachment the slot shows.", P{"slot"},
              "the name, \"\" when none.")
        .Note("slotCount", "How many slots the skeleton has.")
        .Note("visibleCount", "How many slots show an attachment.")
        .Note("UpdateMesh",
              "Rebuilds the parts' mesh from the bones as they are now (also done every frame).")
        .Note("partsMesh", "The mesh the parts are drawn with; nil before the first slot.");
    // GetMeshRenderer and GetMeshFilter are methods rather than properties, and calling one may
    // add the component to the object. RenderParts counts sub-meshes from 0, unlike Lua lists:
    // with no range it passes 0 and -1, where -1 stands for "through the last one", and a call
    // with first = 2 passes 2 and -1.
    r.Class<SkeletonPartsRenderer>("Engine.SkeletonPartsRenderer")
        .Base<engine::Component>()
        .Creatable()
        .Summary("Draws a copy of a skeleton's parts through the mesh filter and renderer on its own object.")
        .Method("GetMeshRenderer", &SkeletonPartsRenderer::meshRenderer)
        .Method("GetMeshFilter", &SkeletonPartsRenderer::meshFilter)
        .Method(
            "RenderParts",
            [](SkeletonPartsRenderer& p, SkeletonAnimation& s, std::optional<int> first,
               std::optional<int> last) { return p.RenderParts(s, first.value_or(0), last.value_or(-1)); })
        .Property("copies", &SkeletonPartsRenderer::copies)
        .Note("GetMeshRenderer", "The mesh renderer on this object, added when missing.", {}, "the renderer.")
        .Note("GetMeshFilter", "The mesh filter on this object, added when missing.", {}, "the filter.")
        .Note(
            "RenderParts",
            "Copies the skeleton's parts as they are now (sub-meshes first..last, all by default) into this "
            "object's own mesh.",
            P{"skeleton", "first", "last"}, "false when the skeleton has no parts.")
        .Note("copies", "How many copies this renderer has taken.");
}

}  // namespace mrv::lua_engine
