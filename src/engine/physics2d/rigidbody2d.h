#pragma once
// A body that moves its object (and the colliders on it and its children) in the physics step: dynamic
// bodies under gravity and contacts, kinematic ones by their velocity, static ones not at all.
#include <cstdint>
#include <memory>

#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"

class b2Body;

namespace engine {

class PhysicsScene2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Behaviour {
  public:
    Rigidbody2D() { SkipFrameHooks(); }
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degrees);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    float mass() const;
    // The body's position and rotation (degrees) as the physics scene has them.
    Vector2 position() const;
    float rotation() const;
    // Moves the body there in the next physics step (kinematic bodies: through that step's velocity).
    void MovePosition(Vector2 p);
    void AddForce(Vector2 force);
    void AddImpulse(Vector2 impulse);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsScene2D;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    Vector2 velocity_;
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    bool hasMoveTarget_ = false;
    Vector2 moveTarget_;

    std::weak_ptr<PhysicsScene2D> scene_;
    b2Body* body_ = nullptr;
    int slot_ = -1;
    uint32_t syncedVersion_ = 0;
    bool outOfRange_ = false;  // its transform is beyond the physics range: the body waits, disabled
};

}  // namespace engine
