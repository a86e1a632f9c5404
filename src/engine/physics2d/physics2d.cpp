/*
 * Forwards each static call to the physics scene of the current world, which is looked up anew on
 * each call. No physics state is kept here, so settings belong to a world's scene and do not carry
 * over to the next one.
 */
#include "engine/physics2d/physics2d.h"

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics_scene2d.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
// The pointer is only for immediate use: the world owns the scene, and the current world can
// change between calls.
PhysicsScene2D* CurrentScene() {
    World* w = World::current();
    return w ? &w->physics2d() : nullptr;
}
}  // namespace

Vector2 Physics2D::gravity() {
    // The fallback equals the gravity a new PhysicsScene2D starts with, so a reader sees the same
    // value before and after a world appears.
    return CurrentScene() ? CurrentScene()->gravity() : Vector2(0, -9.81f);
}
void Physics2D::SetGravity(Vector2 g) {
    // Without a world the value is dropped, not kept for a later one; the other setters here do
    // the same.
    if (auto* s = CurrentScene()) s->SetGravity(g);
}
bool Physics2D::queriesStartInColliders() {
    return CurrentScene() ? CurrentScene()->queriesStartInColliders : true;
}
void Physics2D::SetQueriesStartInColliders(bool on) {
    if (auto* s = CurrentScene()) s->queriesStartInColliders = on;
}
bool Physics2D::queriesHitTriggers() {
    return CurrentScene() ? CurrentScene()->queriesHitTriggers : true;
}
void Physics2D::SetQueriesHitTriggers(bool on) {
    if (auto* s = CurrentScene()) s->queriesHitTriggers = on;
}
bool Physics2D::autoSyncTransforms() {
    return CurrentScene() ? CurrentScene()->autoSyncTransforms : false;
}
void Physics2D::SetAutoSyncTransforms(bool on) {
    if (auto* s = CurrentScene()) s->autoSyncTransforms = on;
}
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* s = CurrentScene()) s->IgnoreLayerCollision(a, b, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return CurrentScene() ? CurrentScene()->GetIgnoreLayerCollision(a, b) : false;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto* s = CurrentScene();
    return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D();
}
RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    auto* s = CurrentScene();
    return s ? s->Linecast(start, end, layerMask) : RaycastHit2D();
}
bool Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask, RaycastHit2D& hit) {
    if (auto* s = CurrentScene()) return s->Linecast(start, end, layerMask, hit);
    // The caller reuses this record, so it is reset here; otherwise it would still name the
    // collider of an earlier hit.
    hit = {};
    return false;
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    auto* s = CurrentScene();
    return s ? s->RaycastAll(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>();
}
Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto* s = CurrentScene();
    return s ? s->OverlapPoint(point, layerMask) : Ref<Collider2D>();
}
void Physics2D::SyncTransforms() {
    if (auto* s = CurrentScene()) s->SyncTransforms();
}

}  // namespace engine
