// Render data the scripts use: sorting layers, renderers (sprite, mesh, skinned mesh), sorting groups,
// property blocks and bounds. Meshes, materials, shaders and atlases are in lua_engine_meshes.cpp.
#include "binding/binding.h"
#include "engine/math/bounds.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;
using P = std::vector<std::string>;

// Script names for the shadow modes. The value is stored on the renderer and read back unchanged,
// so all four need a row although none alters the drawing.
constexpr binding::EnumName<ShadowCastingMode> kShadowNames[] = {
    {"Off", ShadowCastingMode::Off},
    {"On", ShadowCastingMode::On},
    {"TwoSided", ShadowCastingMode::TwoSided},
    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}};
// The nested enum is published as Engine.SpriteDrawMode. Scripts may set any of the three and read
// the same one back.
constexpr binding::EnumName<SpriteRenderer::DrawMode> kDrawModeNames[] = {
    {"Simple", SpriteRenderer::DrawMode::Simple},
    {"Sliced", SpriteRenderer::DrawMode::Sliced},
    {"Tiled", SpriteRenderer::DrawMode::Tiled}};
// Published as Engine.SkinQuality, for the quality field of SkinnedMeshRenderer.
constexpr binding::EnumName<SkinnedMeshRenderer::Quality> kQualityNames[] = {
    {"Auto", SkinnedMeshRenderer::Quality::Auto},
    {"Bone1", SkinnedMeshRenderer::Quality::Bone1},
    {"Bone2", SkinnedMeshRenderer::Quality::Bone2},
    {"Bone4", SkinnedMeshRenderer::Quality::Bone4}};

void RegisterBoundsAndLayers(binding::Registry& r) {
    // Only center and extents are bound as fields; size, min and max are worked out from them.
    // With center (1, 0, 0) and size (4, 2, 2), extents are (2, 1, 1), min is (-1, -1, -1) and max
    // is (3, 1, 1); Expand(2) then makes the size (6, 4, 4) around the same center. min and max
    // can't be assigned one at a time, so SetMinMax takes both. The __eq entry makes == compare
    // the boxes' contents, since Lua would otherwise compare two separate objects by identity.
    r.Value<Bounds>("Engine.Bounds")
        .Summary("An axis-aligned box by its centre and extents (half its size).")
        .Constructor<>()
        .Factory([](Vector3 center, Vector3 size) { return Bounds(center, size); })
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::size, &Bounds::SetSize)
        .Property("min", &Bounds::min)
        .Property("max", &Bounds::max)
        .Method("SetMinMax", &Bounds::SetMinMax)
        .Method("Encapsulate", [](Bounds& b, Vector3 p) { b.Encapsulate(p); })
        .Method("Expand", [](Bounds& b, float amount) { b.Expand(amount); })
        .Method("Contains", &Bounds::Contains)
        .Method("Intersects", &Bounds::Intersects)
        .Meta("__eq", [](const Bounds& a, const Bounds& b) { return a == b; })
        .Note("new",
              "An axis-aligned box around center with the given size; with no arguments empty at the origin.",
              std::vector<std::string>{"center", "size"})
        .Note("center", "The box's middle.")
        .Note("extents", "Half the size.")
        .Note("size", "The box's full size; settable (keeps the center).")
        .Note("min", "The corner with the smallest coordinates.")
        .Note("max", "The corner with the largest coordinates.")
        .Note("SetMinMax", "Makes the box span the two corners.", std::vector<std::string>{"min", "max"})
        .Note("Encapsulate", "Grows the box to take in point.", std::vector<std::string>{"point"})
        .Note("Expand", "Grows the size by amount on every axis (half on each side).",
              std::vector<std::string>{"amount"})
        .Note("Contains", "Whether point lies inside or on the box.", std::vector<std::string>{"point"})
        .Note("Intersects", "Whether the two boxes overlap or touch.", std::vector<std::string>{"other"});

    // The script type joins two C++ ones: SortingLayerInfo holds a layer's data and SortingLayer
    // supplies the static functions. Keep id and value apart: the id is what renderers store, the
    // value is the place in the drawing order, and comparing ids says nothing about which layer is
    // on top. The lookups by name can add a layer, so a misspelt name raises no error but creates
    // a new layer above the rest. The lookups by id add nothing; since GetLayerValueFromID gives 0
    // both for "Default" and for an unknown id, use IsValid to tell them apart.
    r.Value<SortingLayerInfo>("Engine.SortingLayer")
        .Summary(
            "A drawing layer. Layers draw in list order; a name used for the first time is appended on top.")
        .ReadOnlyField("id", &SortingLayerInfo::id)
        .ReadOnlyField("name", &SortingLayerInfo::name)
        .ReadOnlyField("value", &SortingLayerInfo::value)
        .Static("NameToID", [](const std::string& n) { return SortingLayer::NameToID(n); })
        .Static("IDToName", [](int id) { return SortingLayer::IDToName(id); })
        .Static("GetLayerValueFromID", [](int id) { return SortingLayer::GetLayerValueFromID(id); })
        .Static("GetLayerValueFromName",
                [](const std::string& n) { return SortingLayer::GetLayerValueFromName(n); })
        .Static("IsValid", [](int id) { return SortingLayer::IsValid(id); })
        .StaticProperty("layers", [] { return SortingLayer::layers(); })
        .Note("id", "The layer's id, what renderers store in sortingLayerID.")
        .Note("name", "The layer's name.")
        .Note("value", "The layer's place in the drawing order (0 for \"Default\", drawn first).")
        .Note(
            "NameToID",
            "The id of the named layer; a name not met before is appended as a new layer on top, \"\" gives "
            "0 (\"Default\").",
            P{"name"})
        .Note("IDToName", "The name of a layer id; \"\" for an unknown id.", P{"id"})
        .Note("GetLayerValueFromID", "The drawing place of a layer id; 0 for an unknown id.", P{"id"})
        .Note("GetLayerValueFromName",
              "The drawing place of the named layer (appended first when new, as NameToID does).", P{"name"})
        .Note("IsValid", "Whether the id names an existing layer.", P{"id"})
        .Note("layers", "A copy of every layer, in drawing order.")
        .Example(R"(local L = CS.Engine.SortingLayer
assert(L.NameToID("") == 0 and L.IDToName(0) == "Default")
local top = L.NameToID("Example Top")  -- a new name goes on top
assert(L.IsValid(top) and L.IDToName(top) == "Example Top")
assert(L.GetLayerValueFromName("Example Top") > L.GetLayerValueFromID(0))
assert(L.layers[#L.layers].name == "Example Top" and not L.IsValid(-1))
)");
}

// Registers the property block and the Renderer base before the sprite, mesh and skinned renderers
// that build on them. Members shared by all renderers belong in the base chain, so they are
// described once and the derived chains list just what they add.
void RegisterRenderers(binding::Registry& r) {
    // Comes ahead of Renderer, whose shadowCastingMode field is of this type.
    r.Enum<ShadowCastingMode>("Engine.ShadowCastingMode", kShadowNames);
    // Colours, floats and textures have separate setters, getters and tests. The getters return a
    // default for a name that was never set, so the Has methods are the way to tell a stored 0 or
    // clear black from a missing entry. A block has no effect until Renderer.SetPropertyBlock
    // copies it. To change one override and keep the others, read the renderer's block with
    // GetPropertyBlock, change the entry and set the block again.
    r.Class<MaterialPropertyBlock>("Engine.MaterialPropertyBlock")
        .Constructor<>()
        .Method("SetColor", &MaterialPropertyBlock::SetColor)
        .Method("SetFloat", &MaterialPropertyBlock::SetFloat)
        .Method("SetTexture", &MaterialPropertyBlock::SetTexture)
        .Method("GetColor", &MaterialPropertyBlock::GetColor)
        .Method("GetFloat", &MaterialPropertyBlock::GetFloat)
        .Method("GetTexture", &MaterialPropertyBlock::GetTexture)
        .Method("HasColor", &MaterialPropertyBlock::HasColor)
        .Method("HasFloat", &MaterialPropertyBlock::HasFloat)
        .Method("HasTexture", &MaterialPropertyBlock::HasTexture)
        .Property("isEmpty", &MaterialPropertyBlock::isEmpty)
        .Method("Clear", &MaterialPropertyBlock::Clear)
        .Summary(
            "Per-renderer overrides that leave the shared material untouched; the drawing path reads "
            "\"_Color\" (in place of the material's colour) and, for meshes, \"_MainTex\".")
        .Note("new", "An empty block.")
        .Note("SetColor", "Sets a colour override.", P{"name", "value"})
        .Note("SetFloat", "Sets a float override (kept as state: nothing draws with floats).",
              P{"name", "value"})
        .Note("SetTexture", "Sets a texture override.", P{"name", "value"})
        .Note("GetColor", "A colour override; clear black when not set.", P{"name"})
        .Note("GetFloat", "A float override; 0 when not set.", P{"name"})
        .Note("GetTexture", "A texture override; nil when not set.", P{"name"})
        .Note("HasColor", "Whether a colour of that name is set.", P{"name"})
        .Note("HasFloat", "Whether a float of that name is set.", P{"name"})
        .Note("HasTexture", "Whether a texture of that name is set.", P{"name"})
        .Note("isEmpty", "Whether nothing is set.")
        .Note("Clear", "Removes every override.");

    // Not Creatable, as it only carries what the concrete renderers share. Reading material or
    // materials is not free of effects: if two renderers share material M, reading the first one's
    // material gives it its own "M (Instance)", and later changes to M no longer reach it. Use
    // sharedMaterial to look without copying. The layer outranks sortingOrder: a renderer on a
    // higher layer with order -5 draws over one on "Default" with order 100, and z decides only
    // when layer and order are both equal.
    r.Class<Renderer>("Engine.Renderer")
        .Base<Component>()
        .Summary("Base of what is drawn in the world: switch, sorting layer and order, materials.")
        .Property("enabled", &Renderer::enabled, &Renderer::SetEnabled)
        .Property("isVisible", &Renderer::isVisible)
        .Property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::SetSortingLayerID)
        .Property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Property("material", &Renderer::material, &Renderer::SetMaterial)
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .Property("materials", &Renderer::materials, &Renderer::SetMaterials)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Method("SetPropertyBlock", &Renderer::SetPropertyBlock)
        .Method("GetPropertyBlock", &Renderer::GetPropertyBlock)
        .Method("HasPropertyBlock", &Renderer::HasPropertyBlock)
        .Property("bounds", &Renderer::bounds)
        .Note("enabled", "Whether it is drawn; a switched-off renderer keeps its settings.")
        .Note("isVisible",
              "Whether it is drawn this frame as far as it goes: enabled, not destroyed, on an object active "
              "in the hierarchy (there is no camera culling).")
        .Note("sortingLayerID", "The sorting layer's id; setting an id that names no layer is ignored.")
        .Note("sortingLayerName",
              "The sorting layer's name; setting a name not met before appends that layer on top, \"\" is "
              "\"Default\".")
        .Note("sortingOrder",
              "The order inside its layer: higher draws later (on top); ties go by z, farther first.")
        .Note("sharedMaterial", "The first material as shared with other renderers; nil when none.")
        .Note("material",
              "The first material as this renderer's own: on first read a shared one is replaced by a copy "
              "named \"<name> (Instance)\"; setting it sets sharedMaterial.")
        .Note("sharedMaterials", "Every material slot, shared (sub-mesh s draws with slot s).")
        .Note("materials",
              "Every material slot as this renderer's own copies (made on first read); setting them sets "
              "sharedMaterials.")
        .Note("shadowCastingMode", "Kept as state: nothing casts shadows here.")
        .Note("receiveShadows", "Kept as state: nothing casts shadows here.")
        .Note("SetPropertyBlock",
              "Copies the block into the renderer; later changes to the block need another call.",
              P{"properties"})
        .Note("GetPropertyBlock", "Copies the renderer's block into dest (empty when none was set).",
              P{"dest"})
        .Note("HasPropertyBlock", "Whether the renderer's block holds any override.")
        .Note("bounds",
              "The world-space box of what it draws; a renderer with nothing to draw gives an empty box at "
              "its object's position.");

    // Registered ahead of SpriteRenderer, whose drawMode field takes these values.
    r.Enum<SpriteRenderer::DrawMode>("Engine.SpriteDrawMode", kDrawModeNames);
    // The flips mirror about the object's origin and not about the middle of the picture, so the
    // pivot decides whether the sprite shifts. A 200 pixel wide sprite at 100 pixels per unit is 2
    // units wide: with its pivot at the left edge it covers 0 to 2 and flips to -2 to 0, while
    // with a centred pivot it covers -1 to 1 either way. A "_Color" override takes the place of
    // the material's colour, not of the tint: with a tint of 0.5 and an override of 0.5 the factor
    // is 0.25. size has no setter, as it follows from the sprite.
    r.Class<SpriteRenderer>("Engine.SpriteRenderer")
        .Base<Renderer>()
        .Creatable()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Property("size", &SpriteRenderer::size)
        .Summary(
            "Draws a sprite at its object's place, tinted, mirrored by flipX and flipY about the "
            "object's origin.")
        .Note("sprite", "The sprite drawn; nil draws nothing.")
        .Note("color",
              "The tint, multiplied with the material's colour (or a property block's \"_Color\"); white "
              "by default.")
        .Note("flipX", "Mirrored left to right about the object's origin.")
        .Note("flipY", "Mirrored top to bottom about the object's origin.")
        .Note("drawMode", "Kept as state: sprites always draw simple (sliced and tiled are not drawn).")
        .Note("size", "The sprite's size in world units before the transform; (0, 0) without a sprite.")
        .Example(R"(local E = CS.Engine
local tex = E.Texture2D(200, 100)
local go = E.GameObject("hero")
local sr = go:AddComponent(E.SpriteRenderer)
sr.sprite = E.Sprite.Create(tex, E.Rect(0, 0, 200, 100), E.Vector2(0, 0), 100)
assert(sr.size.x == 2 and sr.size.y == 1)  -- 100 pixels per unit
assert(sr.bounds.min.x == 0 and sr.bounds.max.x == 2)
sr.flipX = true  -- mirrored about the object's origin
assert(sr.bounds.min.x == -2 and sr.bounds.max.x == 0)
sr.sortingLayerName = "Characters"
sr.sortingOrder = 5
assert(sr.sortingLayerID == CS.Engine.SortingLayer.NameToID("Characters"))
)");
    // This chain states no base and no Creatable; it contributes the sprite member and its note.
    r.Class<Image>("Engine.Image")
        .Field("sprite", &Image::sprite)
        .Note("sprite", "The sprite shown over the rectangle; nil shows a plain rectangle in the colour.");
    // Has no members of its own, so scripts control it through what it takes from Behaviour and
    // through the rectangle of its object.
    r.Class<RectMask2D>("Engine.RectMask2D")
        .Base<Behaviour>()
        .Creatable()
        .Summary("Clips the UI below its object to its rectangle, in drawing and in pointer hits.");

    // Inside a group the renderers' own layers and orders matter only among themselves. With the
    // group at order 5, a child of order 100 still draws below an outside renderer of order 6 on
    // the same layer. When groups are nested, changing the order of an inner one doesn't move it
    // past renderers outside the outermost enabled group.
    r.Class<SortingGroup>("Engine.SortingGroup")
        .Base<Behaviour>()
        .Creatable()
        .Summary("The renderers below its object sort as one unit at the group's layer and order.")
        .Property("sortingLayerID", &SortingGroup::sortingLayerID, &SortingGroup::SetSortingLayerID)
        .Property("sortingLayerName", &SortingGroup::sortingLayerName, &SortingGroup::SetSortingLayerName)
        .Field("sortingOrder", &SortingGroup::sortingOrder)
        .Note("sortingLayerID", "The group's sorting layer id; setting an id that names no layer is ignored.")
        .Note("sortingLayerName",
              "The group's sorting layer name; a name not met before appends that layer on top.")
        .Note("sortingOrder", "The group's order inside its layer; the outermost enabled group counts.");

    // Follows the same rule as material on Renderer: reading mesh may replace the shared mesh with
    // a copy, so edits made through it stay with this filter, while edits through sharedMesh show
    // on every object that uses that mesh. Scripts that only inspect the mesh should read
    // sharedMesh.
    r.Class<MeshFilter>("Engine.MeshFilter")
        .Base<Component>()
        .Creatable()
        .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh)
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh)
        .Summary("Holds the mesh a MeshRenderer on the same object draws with its materials' main textures.")
        .Note("sharedMesh", "The mesh as shared with others; nil when none.")
        .Note("mesh",
              "This filter's own mesh: on first read a shared mesh is replaced by a copy (a new empty mesh "
              "when there is none); setting it sets sharedMesh.");
    // Adds no members: the geometry comes from the MeshFilter and the materials from Renderer.
    // Without a mesh to draw, the inherited bounds is an empty box at the object's position.
    r.Class<MeshRenderer>("Engine.MeshRenderer")
        .Base<Renderer>()
        .Creatable()
        .Summary("Draws the mesh of the MeshFilter on its object with its materials.");

    // Registered ahead of the skinned renderer, whose quality field takes these values.
    r.Enum<SkinnedMeshRenderer::Quality>("Engine.SkinQuality", kQualityNames);
    // Holds its mesh itself, so it needs no MeshFilter. The order of bones is part of the data:
    // the mesh refers to bones by position, so reordering the list attaches vertices to the wrong
    // transforms. The weights blend the movement: a vertex with 0.75 on a resting bone and 0.25 on
    // a bone that moves up by 4 units moves up by 1. BakeMesh writes into a mesh the script
    // supplies, so one mesh can be reused for several snapshots, but what it held before is lost.
    r.Class<SkinnedMeshRenderer>("Engine.SkinnedMeshRenderer")
        .Base<Renderer>()
        .Creatable()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
        .Property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::SetBones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("quality", &SkinnedMeshRenderer::quality)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen)
        .Method("BakeMesh", [](const SkinnedMeshRenderer& s, Mesh& out) { s.BakeMesh(out); })
        .Summary(
            "A mesh whose vertices follow bones: each vertex moves by its weighted bones' placement "
            "times their bind poses.")
        .Note("sharedMesh", "The mesh it skins and draws; nil draws nothing.")
        .Note("bones",
              "The transforms the mesh's bone indices refer to, in order; a missing bone (or one without a "
              "bind pose) leaves its weight to the renderer's own object.")
        .Note("rootBone", "Kept as state (the drawing path uses only bones); nil by default.")
        .Note("quality", "Kept as state: every vertex uses all four of its weights.")
        .Note("updateWhenOffscreen", "Kept as state: skinning is worked out whenever it is drawn.")
        .Note("BakeMesh",
              "Replaces mesh with a snapshot of the skinned vertices in this renderer's local space, with "
              "the UVs, colours and sub-meshes; no bones or bind poses.",
              P{"mesh"});
}

// An empty type that stands for the script table Engine.ScreenCapture, in the same way as
// Physics2DStatics does for 2D physics; the table has a single static function.
struct ScreenCaptureStatics {};

}  // namespace

// Registers values and layers first, then the renderers, then the mesh side, and last the
// screenshot function.
void RegisterRender(binding::Registry& r) {
    RegisterBoundsAndLayers(r);
    RegisterRenderers(r);
    // Called from here so that whoever calls RegisterRender gets meshes and materials with it and
    // has no need to call RegisterMeshes as well.
    RegisterMeshes(r);
    // The call only asks for a picture; the file is written at the end of the frame, so a script
    // must not expect to find it right after the call returns.
    r.Class<ScreenCaptureStatics>("Engine.ScreenCapture")
        .Summary(
            "CaptureScreenshot(path) writes this frame, as the main camera and the UI show it, to a PNG file "
            "at the end of the frame.")
        .Static("CaptureScreenshot",
                [](const std::string& path, std::optional<int> superSize) {
                    // Tested before the request is made, so the error is raised in the script that
                    // passed the empty path. A write that fails later is only logged, because by
                    // then the call has returned.
                    if (path.empty()) throw binding::ArgumentError("CaptureScreenshot: the path is empty");
                    // A missing superSize counts as 1, the plain screen size. The factor applies
                    // to width and height alike: 2 on a 1920 x 1080 screen gives 3840 x 2160, four
                    // times the pixels.
                    ScreenCapture::CaptureScreenshot(path, superSize.value_or(1));
                })
        .Note("CaptureScreenshot",
              "Writes this frame at its end to a PNG file at filename, drawn at the screen size times "
              "superSize (1..8, default 1); an empty name raises an error, a failed write is logged.",
              P{"filename", "superSize"});
}

}  // namespace mrv::lua_engine
