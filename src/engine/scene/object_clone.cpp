/*
 * Duplicates an object and its descendants by building new objects and copying chosen settings
 * over. Instantiate hands the original to CopyTree, which makes one object, places it, passes its
 * components to CopyComponent and then recurses into the children. A new object stays inactive
 * until its own components and children are in place, so the outermost SetActive comes last and
 * the tree goes live as a whole.
 */
#include "engine/scene/object_clone.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Settings that Text and Image share through Graphic. A new field on Graphic has to be added here
// to reach both copies.
void CopyGraphic(const Graphic& s, Graphic& d) {
    d.color = s.color;
    d.raycastTarget = s.raycastTarget;
    d.SetEnabled(s.enabled());
}

// One copy rule per kind: true when the component was one of it.
bool CopyComponent(const Component& c, GameObject& dst) {
    // The casts are tried in order and the first match wins, so a class derived from Text is
    // copied as a plain Text, without whatever it adds.
    if (auto* t = dynamic_cast<const Text*>(&c)) {
        auto d = dst.AddComponent<Text>();
        CopyGraphic(*t, *d);
        d->SetText(t->text());
        d->font = t->font;
        d->fontSize = t->fontSize;
        d->lineSpacing = t->lineSpacing;
        d->alignment = t->alignment;
        d->supportRichText = t->supportRichText;
        return true;
    }
    if (auto* i = dynamic_cast<const Image*>(&c)) {
        auto d = dst.AddComponent<Image>();
        CopyGraphic(*i, *d);
        d->type = i->type;
        d->fillAmount = i->fillAmount;
        d->preserveAspect = i->preserveAspect;
        d->sprite = i->sprite;
        return true;
    }
    if (auto* b = dynamic_cast<const Button*>(&c)) {
        auto d = dst.AddComponent<Button>();
        d->SetInteractable(b->interactable());
        d->SetEnabled(b->enabled());
        return true;
    }
    if (auto* a = dynamic_cast<const AudioSource*>(&c)) {
        auto d = dst.AddComponent<AudioSource>();
        d->clip = a->clip;
        d->volume = a->volume;
        d->pitch = a->pitch;
        d->loop = a->loop;
        d->playOnAwake = a->playOnAwake;
        d->spatialBlend = a->spatialBlend;
        d->minDistance = a->minDistance;
        d->maxDistance = a->maxDistance;
        d->rolloffMode = a->rolloffMode;
        return true;
    }
    // CopyTree ignores this result, so a component of another kind drops out of the copy without a
    // log line.
    return false;
}

Ref<GameObject> CopyTree(const GameObject& src, const Ref<Transform>& parent) {
    auto go = GameObject::Create(src.name());
    // Built inactive: components see their settings before they wake.
    go->SetActive(false);
    go->SetLayer(src.layer());
    go->SetTag(src.tag());
    auto st = src.transform();
    auto dt = go->transform();
    // With false, no local values are recomputed to hold a world pose; the original's are written
    // below. An empty parent leaves the copy a root.
    if (parent) dt->SetParent(parent, false);
    if (auto sr = src.GetComponent<RectTransform>()) {
        auto dr = RectTransform::Ensure(go.get());
        dr->SetAnchorMin(sr->anchorMin());
        dr->SetAnchorMax(sr->anchorMax());
        dr->SetPivot(sr->pivot());
        dr->SetSizeDelta(sr->sizeDelta());
    }
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    for (const auto& c : src.components())
        if (!c->IsDestroyed() && !dynamic_cast<const Transform*>(c.get()) &&
            !dynamic_cast<const RectTransform*>(c.get()))
            CopyComponent(*c, *go);
    auto children = st->children();  // a copy: the copy may land under the original
    for (Transform* child : children)
        if (auto* cg = child->gameObjectPtr(); cg && !cg->IsDestroyed()) CopyTree(*cg, dt);
    // The object's own flag, not its state in the hierarchy: a child switched on under an inactive
    // parent is copied as switched on.
    go->SetActive(src.activeSelf());
    return go;
}

}  // namespace

Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Ref<Transform>& parent) {
    if (!original) return {};
    return CopyTree(*original, parent);
}

}  // namespace engine
