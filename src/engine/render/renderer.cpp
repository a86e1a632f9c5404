/*
 * Holds a renderer's visibility test, sorting layer and material slots. Materials start out
 * shared; materials() and material() swap them for private copies, and instanced_ records per slot
 * which swaps have happened. The two lists must keep the same length.
 */
#include "engine/render/renderer.h"

#include "engine/render/sorting_layer.h"
#include "engine/scene/game_object.h"

namespace engine {

bool Renderer::isVisible() const {
    return enabled_ && !IsDestroyed() && go_ && !go_->IsDestroyed() && go_->activeInHierarchy();
}

void Renderer::SetSortingLayerID(int id) {
    // An unknown ID is ignored and the old layer stays.
    if (SortingLayer::IsValid(id)) sortingLayerID_ = id;
}

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID_);
}

void Renderer::SetSortingLayerName(const std::string& name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> m) {
    if (IsDestroyed()) return;
    materials_ = std::move(m);
    // New materials count as shared again, even if they were another renderer's copies.
    instanced_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(Ref<Material> m) {
    if (IsDestroyed()) return;
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        instanced_.push_back(false);
    } else {
        // Only the first slot changes; the others keep their materials and flags.
        materials_.front() = std::move(m);
        instanced_.front() = false;
    }
}

std::vector<Ref<Material>> Renderer::materials() {
    if (IsDestroyed()) return {};
    // Copies each slot at most once, so repeated calls return the same instances. Empty slots stay
    // unflagged.
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!instanced_[i] && materials_[i]) {
            auto copy = Material::CreateCopy(*materials_[i]);
            copy->SetName(materials_[i]->name() + " (Instance)");
            materials_[i] = copy;
            instanced_[i] = true;
        }
    return materials_;
}

Ref<Material> Renderer::material() {
    if (IsDestroyed() || materials_.empty()) return {};
    if (!instanced_.front() && materials_.front()) {
        auto copy = Material::CreateCopy(*materials_.front());
        copy->SetName(materials_.front()->name() + " (Instance)");
        materials_.front() = copy;
        instanced_.front() = true;
    }
    return materials_.front();
}

Bounds Renderer::bounds() const {
    Bounds b;
    // Without a shape to measure, the box just sits at the object's position.
    if (auto t = transform()) b.center = t->position();
    return b;
}

}  // namespace engine
