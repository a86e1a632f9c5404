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

constexpr binding::EnumName<ShadowCastingMode> kShadowNames[] = {
    {"Off", ShadowCastingMode::Off},
    {"On", ShadowCastingMode::On},
    {"TwoSided", ShadowCastingMode::TwoSided},
    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}};
constexpr binding::EnumName<SpriteRenderer::DrawMode> kDrawModeNames[] = {
    {"Simple", SpriteRenderer::DrawMode::Simple},
    {"Sliced", SpriteRenderer::DrawMode::Sliced},
    {"Tiled", SpriteRenderer::DrawMode::Tiled}};
constexpr binding::EnumName<SkinnedMeshRenderer::Quality> kQualityNames[] = {
    {"Auto", SkinnedMeshRenderer::Quality::Auto},
    {"Bone1", SkinnedMeshRenderer::Quality::Bone1},
    {"Bone2", SkinnedMeshRenderer::Quality::Bone2},
    {"Bone4", SkinnedMeshRenderer::Quality::Bone4}};

void RegisterBoundsAndLayers(binding::Registry& r) {
    r.Value<Bounds>("Engine.Bounds")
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
        .StaticProperty("layers", [] { return SortingLayer::layers(); });
}

void RegisterRenderers(binding::Registry& r) {
    r.Enum<ShadowCastingMode>("Engine.ShadowCastingMode", kShadowNames);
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
        .Method("Clear", &MaterialPropertyBlock::Clear);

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
        .Property("bounds", &Renderer::bounds);

    r.Enum<SpriteRenderer::DrawMode>("Engine.SpriteDrawMode", kDrawModeNames);
    r.Class<SpriteRenderer>("Engine.SpriteRenderer")
        .Base<Renderer>()
        .Creatable()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Property("size", &SpriteRenderer::size);
    r.Class<Image>("Engine.Image")
        .Field("sprite", &Image::sprite)
        .Note("sprite", "The sprite shown over the rectangle; nil shows a plain rectangle in the colour.");
    r.Class<RectMask2D>("Engine.RectMask2D")
        .Base<Behaviour>()
        .Creatable()
        .Summary("Clips the UI below its object to its rectangle, in drawing and in pointer hits.");

    r.Class<SortingGroup>("Engine.SortingGroup")
        .Base<Behaviour>()
        .Creatable()
        .Summary("The renderers below its object sort as one unit at the group's layer and order.")
        .Property("sortingLayerID", &SortingGroup::sortingLayerID, &SortingGroup::SetSortingLayerID)
        .Property("sortingLayerName", &SortingGroup::sortingLayerName, &SortingGroup::SetSortingLayerName)
        .Field("sortingOrder", &SortingGroup::sortingOrder);

    r.Class<MeshFilter>("Engine.MeshFilter")
        .Base<Component>()
        .Creatable()
        .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh)
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh);
    r.Class<MeshRenderer>("Engine.MeshRenderer").Base<Renderer>().Creatable();

    r.Enum<SkinnedMeshRenderer::Quality>("Engine.SkinQuality", kQualityNames);
    r.Class<SkinnedMeshRenderer>("Engine.SkinnedMeshRenderer")
        .Base<Renderer>()
        .Creatable()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
        .Property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::SetBones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("quality", &SkinnedMeshRenderer::quality)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen)
        .Method("BakeMesh", [](const SkinnedMeshRenderer& s, Mesh& out) { s.BakeMesh(out); });
}

struct ScreenCaptureStatics {};

}  // namespace

void RegisterRender(binding::Registry& r) {
    RegisterBoundsAndLayers(r);
    RegisterRenderers(r);
    RegisterMeshes(r);
    r.Class<ScreenCaptureStatics>("Engine.ScreenCapture")
        .Summary(
            "CaptureScreenshot(path) writes this frame, as the main camera and the UI show it, to a PNG file "
            "at the end of the frame.")
        .Static("CaptureScreenshot", [](const std::string& path, std::optional<int> superSize) {
            if (path.empty()) throw binding::ArgumentError("CaptureScreenshot: the path is empty");
            ScreenCapture::CaptureScreenshot(path, superSize.value_or(1));
        });
}

}  // namespace mrv::lua_engine
