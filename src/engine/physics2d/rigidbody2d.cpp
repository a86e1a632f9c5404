/*
 * Keeps a rigidbody's settings in its own fields and passes them on to its Box2D body while there
 * is one. Setters work without a body, when only the field changes; the velocity, position and
 * rotation getters prefer the live body and otherwise fall back on the field or the transform.
 * Angles are degrees here and radians in Box2D. Numbers that are not finite or out of range are
 * reported and dropped before they change anything.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics2d/physics_limits.h"
#include "engine/physics2d/physics_scene2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

bool PushOk(const Rigidbody2D& rb, Vector2 v, const char* what) {
    if (InPhysicsRange(v, kMaxPhysicsPush)) return true;
    RefusePhysicsValue(rb, std::string(what) + " " + PhysicsText(v) + " is not finite or beyond +-" +
                               PhysicsText(kMaxPhysicsPush) + "; ignored");
    return false;
}
bool PushOk(const Rigidbody2D& rb, float v, const char* what) {
    if (InPhysicsRange(v, kMaxPhysicsPush)) return true;
    RefusePhysicsValue(rb, std::string(what) + " " + PhysicsText(v) + " is not finite or beyond +-" +
                               PhysicsText(kMaxPhysicsPush) + "; ignored");
    return false;
}
}  // namespace

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    bodyType_ = t;
    // The field is set first, as the scene is handed only this object. Without a scene, the field
    // alone changes.
    if (auto s = scene_.lock()) s->ApplyBodySettings(this);
}
void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    if (auto s = scene_.lock()) s->ApplyBodySettings(this);
}
Vector2 Rigidbody2D::velocity() const {
    if (body_) return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    return velocity_;
}
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!PushOk(*this, v, "velocity")) return;
    velocity_ = v;
    // A static body is not given the velocity, so velocity() then reads the body's own value and
    // not the stored one.
    if (body_ && bodyType_ != RigidbodyType2D::Static) body_->SetLinearVelocity({v.x, v.y});
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() / kDegToRad : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float degrees) {
    if (!PushOk(*this, degrees, "angularVelocity")) return;
    angularVelocity_ = degrees;
    if (body_ && bodyType_ != RigidbodyType2D::Static) body_->SetAngularVelocity(degrees * kDegToRad);
}
void Rigidbody2D::SetGravityScale(float g) {
    if (!PushOk(*this, g, "gravityScale")) return;
    gravityScale_ = g;
    if (body_) body_->SetGravityScale(g);
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (body_) body_->SetFixedRotation(f);
}
float Rigidbody2D::mass() const {
    // Collider changes may still be queued; they are rebuilt first so that the mass counts the new
    // shapes.
    if (auto s = scene_.lock()) s->FlushRebuilds();
    return body_ ? body_->GetMass() : 0.0f;
}

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    return t ? Vector2(t->position()) : Vector2();
}
float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() / kDegToRad;
    const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    return t ? t->eulerAngles().z : 0.0f;
}
void Rigidbody2D::MovePosition(Vector2 p) {
    if (!InPhysicsRange(p, kMaxPhysicsPosition)) {
        RefusePhysicsValue(*this, "MovePosition " + PhysicsText(p) + " is not finite or beyond +-" +
                                      PhysicsText(kMaxPhysicsPosition) + "; ignored");
        return;
    }
    // Only records the target, so position() is unchanged for now, and a later call before the
    // step replaces this one.
    hasMoveTarget_ = true;
    moveTarget_ = p;
}
void Rigidbody2D::AddForce(Vector2 f) {
    // Without a body the force is lost, not kept for later as a velocity is. The true wakes a
    // sleeping body.
    if (PushOk(*this, f, "AddForce") && body_) body_->ApplyForceToCenter({f.x, f.y}, true);
}
void Rigidbody2D::AddImpulse(Vector2 i) {
    if (PushOk(*this, i, "AddImpulse") && body_) body_->ApplyLinearImpulseToCenter({i.x, i.y}, true);
}

void Rigidbody2D::OnEnable() {
    World* w = gameObjectPtr() ? gameObjectPtr()->world() : nullptr;
    if (w) w->physics2d().Add(this);
}
void Rigidbody2D::OnDisable() {
    // Goes through the weak scene pointer, not the world, so a scene that is already gone is
    // simply skipped.
    if (auto s = scene_.lock()) s->Remove(this);
}

}  // namespace engine
