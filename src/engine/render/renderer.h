#pragma once
// Renderer: the base of everything the drawing path draws in the world. It carries the switch, the sorting
// layer and order, the materials and a property block. Renderers are components, not behaviours: they
// take no frame calls.
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/math/bounds.h"
#include "engine/render/material_property_block.h"
#include "engine/scene/component.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// Extra passes the drawing path adds around and over a renderer's silhouette; a colour with alpha 0 adds
// none. Whoever highlights the renderer (the highlight effect) writes it every frame.
struct RenderHighlight {
    Color outline{0, 0, 0, 0};
    int outlinePixels = 0;  // thickness in frame pixels
    Color glow{0, 0, 0, 0};
    int glowRings = 0;             // rings outside the outline, one frame pixel each, fading outwards
    Color overlay{0, 0, 0, 0};     // over the renderer's own pixels
    Color seeThrough{0, 0, 0, 0};  // over everything in the world, so it shows through what is in front
    bool any() const { return outline.a > 0 || glow.a > 0 || overlay.a > 0 || seeThrough.a > 0; }
};

class Renderer : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Enabled, alive and on an object active in the hierarchy.
    bool isVisible() const;

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder = 0;

    // The materials as shared with other renderers.
    const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<Ref<Material>> m);
    Ref<Material> sharedMaterial() const { return materials_.empty() ? Ref<Material>() : materials_.front(); }
    void SetSharedMaterial(Ref<Material> m);
    // This renderer's own materials: on first use each shared material is replaced by a copy, so changes
    // stay on this renderer.
    std::vector<Ref<Material>> materials();
    void SetMaterials(std::vector<Ref<Material>> m) { SetSharedMaterials(std::move(m)); }
    Ref<Material> material();
    void SetMaterial(Ref<Material> m) { SetSharedMaterial(std::move(m)); }

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // Copies this renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    RenderHighlight highlight;

    // World-space box of what it draws.
    virtual Bounds bounds() const;

  private:
    bool enabled_ = true;
    int sortingLayerID_ = 0;
    std::vector<Ref<Material>> materials_;
    std::vector<bool> instanced_;  // per material slot: already this renderer's own copy
    MaterialPropertyBlock block_;
};

}  // namespace engine
