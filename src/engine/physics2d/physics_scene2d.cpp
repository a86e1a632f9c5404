/*
 * Keeps a Box2D world in step with the transforms of the registered rigidbodies and colliders,
 * steps it, writes the poses back and answers ray and point queries. A collider puts its fixtures
 * on the body of the nearest rigidbody above it, or on a static body of its own. Shape and
 * transform changes collect in lists that SyncTransforms works off before a step, and before
 * queries when autoSyncTransforms is on. The lists hold raw pointers without owning them, so an
 * object must be removed before it dies.
 */
#include "engine/physics2d/physics_scene2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/base/debug.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/convex_pieces.h"
#include "engine/physics2d/physics_limits.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Casts longer than this (an infinite distance included) are cut here: far beyond any map.
constexpr float kMaxCastLength = 1e6f;
// Pending proxy moves past which a removal first lets Box2D empty its move buffer.
constexpr int kFlushMovesAt = 1024;

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Exact comparison without tolerance: SyncCollider uses it to spot any change since the last
// build. A NaN never compares equal, so it counts as a change.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
b2Vec2 B2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 V2(b2Vec2 v) {
    return {v.x, v.y};
}

// An out-of-range layer gives an empty mask, which matches nothing, and avoids an undefined shift.
// The unsigned 1u keeps layer 31 valid.
unsigned LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
// Valid for fixtures made by Rebuild, which stores the collider's address in each one.
Collider2D* ColliderOf(b2Fixture* f) {
    // Box2D keeps user data as an integer.
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
}
int LayerOf(const Collider2D* c) {
    return c->gameObjectPtr() ? c->gameObjectPtr()->layer() : 0;
}
// Whether a collider's world geometry lies inside what the physics takes: every point within the position
// range and every radius a size. What fails is named in `why`.
bool GeometryInRange(const ColliderGeometry& g, std::string& why) {
    // Returns true for a bad point and fills in `why`, so the loops below stop at the first
    // failure.
    auto far = [&why](Vector2 p) {
        if (InPhysicsRange(p, kMaxPhysicsPosition)) return false;
        why = "a point of its shape, " + PhysicsText(p) + ", is not finite or beyond +-" +
              PhysicsText(kMaxPhysicsPosition);
        return true;
    };
    for (const auto& poly : g.polygons)
        for (Vector2 p : poly)
            if (far(p)) return false;
    for (const auto& c : g.circles) {
        if (far(c.center)) return false;
        // The negated comparison is also true for a NaN radius.
        if (!(c.radius <= kMaxPhysicsSize) || !std::isfinite(c.radius) || c.radius < kMinPhysicsSize) {
            why = "its radius in the world, " + PhysicsText(c.radius) + ", is not finite or outside [" +
                  PhysicsText(kMinPhysicsSize) + ", " + PhysicsText(kMaxPhysicsSize) + "]";
            return false;
        }
    }
    for (const auto& [a, b] : g.edges)
        if (far(a) || far(b)) return false;
    return true;
}

// Whether Box2D keeps a convex polygon as it is given (in body units): it welds points closer than half its
// linear slop and asserts when fewer than three are left or when the area, summed from the first point in
// floats, is not above its epsilon. Far from the body's origin a piece our hull kept can fail that.
bool Box2DTakesPolygon(const b2Vec2* pts, int n) {
    // Room for b2_maxPolygonVertices points only: the caller must check n first, as Rebuild does.
    b2Vec2 kept[b2_maxPolygonVertices];
    int m = 0;
    // Compared as squares to avoid a root: with Box2D's default slop of 0.005, points nearer than
    // 0.0025 merge.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < n; ++i) {
        bool unique = true;
        for (int j = 0; j < m && unique; ++j) unique = b2DistanceSquared(pts[i], kept[j]) >= weld;
        if (unique) kept[m++] = pts[i];
    }
    if (m < 3) return false;
    // Its hull may start at any of the points: the sum must hold from each of them.
    for (int r = 0; r < m; ++r) {
        // Sums a fan of triangles around point r. For the unit square from (0, 0) the two
        // triangles give 0.5 + 0.5 = 1. Clockwise points give a negative sum and fail, so the
        // input must be counter-clockwise.
        float area = 0;
        for (int k = 1; k + 1 < m; ++k) {
            const b2Vec2 a = kept[(r + k) % m] - kept[r], b = kept[(r + k + 1) % m] - kept[r];
            area += 0.5f * b2Cross(a, b);
        }
        // Four times the epsilon leaves a margin for rounding; the negated form also turns down a
        // NaN area.
        if (!(area > 4 * b2_epsilon)) return false;
    }
    return true;
}

Transform* TransformOf(const Component* c) {
    return c->gameObjectPtr() ? c->gameObjectPtr()->transformPtr() : nullptr;
}
// Box2D wants radians while transforms keep degrees: 90 becomes about 1.5708.
float AngleOf(const Transform* t) {
    return t->eulerAngles().z * kDegToRad;
}

}  // namespace

// The nearest enabled rigidbody with a body on the collider's object or its parents.
Rigidbody2D* PhysicsScene2D::FindRigidbody(const Collider2D* c) {
    // The collider's own object comes first, so a rigidbody there wins over one on a parent. A
    // slot of 0 or more means the rigidbody is registered and has its body. A destroyed object
    // ends the walk, even if there are rigidbodies further up.
    for (GameObject* g = c->gameObjectPtr(); g && !g->IsDestroyed();) {
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && !rb->IsDestroyed() && rb->slot_ >= 0)
                return rb;
        Transform* p = g->transformPtr()->parentPtr();
        g = p ? p->gameObjectPtr() : nullptr;
    }
    return nullptr;
}

namespace {

// The broad-phase walk of one cast: layer mask first (cheap), then the shape; a cast that starts inside a
// shape stops there at fraction 0.
struct CastWalk {
    const b2BroadPhase* broadPhase;
    unsigned mask;
    bool hitTriggers, startInside, all;
    b2Vec2 origin;
    struct Hit {
        b2Fixture* fixture;
        float fraction;
        b2Vec2 normal;
    };
    // A null fixture after the walk means nothing was hit.
    Hit best = {nullptr, 1, {0, 0}};
    std::vector<Hit> hits;
    b2Vec2 back{0, 0};  // normal reported for a start inside a shape: against the cast

    bool Accepts(b2Fixture* f) const {
        return (mask & LayerBit(LayerOf(ColliderOf(f)))) && (hitTriggers || !f->IsSensor());
    }
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2Fixture* f = proxy->fixture;
        // The returned value steers Box2D's tree walk: the unchanged maxFraction goes on with the
        // same ray, a smaller value shortens it, and 0 ends it.
        if (!Accepts(f)) return input.maxFraction;
        b2RayCastOutput out;
        // A shape's cast never hits from inside it, so the inside test is needed only for a miss.
        if (!f->RayCast(&out, input, proxy->childIndex)) {
            if (!startInside || !f->TestPoint(origin)) return input.maxFraction;
            if (all) {
                hits.push_back({f, 0, back});
                return input.maxFraction;
            }
            best = {f, 0, back};
            // Nothing can be nearer than fraction 0, so the walk ends here.
            return 0;
        }
        if (all) {
            // The ray keeps its full length in this mode so that shapes behind this one are
            // reported too. They arrive in tree order, and RaycastAll sorts them afterwards.
            hits.push_back({f, out.fraction, out.normal});
            return input.maxFraction;
        }
        // No comparison with the old best is needed, because returning the fraction shortens the
        // ray. After a hit at 0.6, a shape at 0.8 is a miss, while one at 0.3 replaces the hit.
        best = {f, out.fraction, out.normal};
        return out.fraction;
    }
};

struct PointWalk {
    const b2BroadPhase* broadPhase;
    unsigned mask;
    bool hitTriggers;
    b2Vec2 point;
    b2Fixture* found = nullptr;
    // Returning true goes on to the next proxy and false stops. The first match in tree order
    // wins, so among overlapping colliders the choice follows no rule a caller can rely on.
    bool QueryCallback(int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2Fixture* f = proxy->fixture;
        if (!(mask & LayerBit(LayerOf(ColliderOf(f)))) || (!hitTriggers && f->IsSensor())) return true;
        // The tree stores enlarged boxes, so a proxy reported here may still not contain the
        // point.
        if (!f->TestPoint(point)) return true;
        found = f;
        return false;
    }
};

}  // namespace

// Replaces Box2D's own filter, so fixture categories, masks and groups play no part: two fixtures
// may touch when their colliders' layers do. Layers are read at the time of the check, not stored
// in the fixture.
class PhysicsScene2D::Filter : public b2ContactFilter {
  public:
    explicit Filter(const PhysicsScene2D& s) : s_(s) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return s_.LayersCollide(LayerOf(ColliderOf(a)), LayerOf(ColliderOf(b)));
    }

  private:
    const PhysicsScene2D& s_;
};

PhysicsScene2D::PhysicsScene2D()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), filter_(std::make_unique<Filter>(*this)) {
    // The world keeps only the pointer; filter_ owns the object and must stay alive while the
    // world can look for contacts.
    world_->SetContactFilter(filter_.get());
}

PhysicsScene2D::~PhysicsScene2D() {
    // The world frees every body; what still points at them forgets them.
    for (Collider2D* c : colliders_) {
        // A collider may outlive the scene, so its transform must stop notifying it on the scene's
        // behalf, and the slots of -1 mark it as no longer registered.
        Unwatch(c);
        c->movedSlot_ = -1;
        c->body_ = nullptr;
        c->fixtures_.clear();
        c->slot_ = -1;
        c->rigidbody_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->slot_ = -1;
    }
}

Vector2 PhysicsScene2D::gravity() const {
    return V2(world_->GetGravity());
}
void PhysicsScene2D::SetGravity(Vector2 g) {
    // A non-finite vector is ignored without a message and the old gravity stays.
    if (Finite(g)) world_->SetGravity(B2(g));
}

void PhysicsScene2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("Physics2D.IgnoreLayerCollision: layer numbers must be in the range 0 to 31 (got " +
                        std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // ignore_ holds one row of bits per layer and is kept symmetric: ignoring 3 and 8 sets bit 8
    // in row 3 and bit 3 in row 8. That is why comparing row a alone is enough to tell whether
    // anything changed.
    uint32_t before = ignore_[a];
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    if (before == ignore_[a]) return;
    for (Collider2D* c : colliders_) {
        int layer = LayerOf(c);
        // Box2D filters a contact when it is created, so existing contacts must be flagged to be
        // checked against the new rule.
        if (layer == a || layer == b)
            for (b2Fixture* f : c->fixtures_) f->Refilter();
    }
}

bool PhysicsScene2D::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range is never ignored, so LayersCollide answers true for it.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignore_[a] >> b) & 1u;
}

bool PhysicsScene2D::LayersCollide(int a, int b) const {
    return !GetIgnoreLayerCollision(a, b);
}

// ---- bodies and shapes

void PhysicsScene2D::Add(Collider2D* c) {
    if (c->slot_ >= 0) return;
    // Works only when a shared pointer owns the scene; Reattach compares this link to tell the
    // scene's own colliders from others.
    c->scene_ = weak_from_this();
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    Watch(c);
    // Must come before Rebuild, which picks the body from rigidbody_.
    c->rigidbody_ = FindRigidbody(c);
    Rebuild(c);
}

void PhysicsScene2D::Watch(Collider2D* c) {
    // Leaves the old transform first, so a repeated call can't register the collider twice or keep
    // it listening to a former one.
    Unwatch(c);
    c->watched_ = TransformOf(c);
    if (c->watched_) c->watched_->AddListener(c);
}

void PhysicsScene2D::Unwatch(Collider2D* c) {
    if (c->watched_) c->watched_->RemoveListener(c);
    c->watched_ = nullptr;
}

void PhysicsScene2D::MarkMoved(Collider2D* c) {
    // movedSlot_ is the collider's index in moved_, or -1. A transform that changes many times
    // before a sync therefore adds one entry.
    if (c->slot_ < 0 || c->movedSlot_ >= 0) return;
    c->movedSlot_ = static_cast<int>(moved_.size());
    moved_.push_back(c);
}

void PhysicsScene2D::Unmark(Collider2D* c) {
    int at = c->movedSlot_;
    c->movedSlot_ = -1;
    // The entry must really be this collider before anything is overwritten.
    if (at < 0 || at >= static_cast<int>(moved_.size()) || moved_[at] != c) return;
    Collider2D* last = moved_.back();
    // The last entry fills the gap, so removal takes constant time: unmarking A in [A, B, C]
    // leaves [C, B] with C's slot at 0.
    moved_[at] = last;
    last->movedSlot_ = at;
    moved_.pop_back();
    // When c was the last entry itself, the line that updated last's slot has just given it an
    // index again.
    if (last == c) c->movedSlot_ = -1;
}

void PhysicsScene2D::Remove(Collider2D* c) {
    // Also turns away a collider whose slot belongs to another scene's list.
    if (c->slot_ < 0 || c->slot_ >= static_cast<int>(colliders_.size()) || colliders_[c->slot_] != c) return;
    if (c->rebuildQueued_) {
        // The queue holds raw pointers; an entry left behind would be used by FlushRebuilds after
        // the collider is gone.
        std::erase(rebuilds_, c);
        c->rebuildQueued_ = false;
    }
    DropShapes(c);
    Unmark(c);
    Unwatch(c);
    Collider2D* last = colliders_.back();
    colliders_[c->slot_] = last;
    last->slot_ = c->slot_;
    colliders_.pop_back();
    // Set after last's slot is updated, because last may be c.
    c->slot_ = -1;
    c->rigidbody_ = nullptr;
    c->scene_.reset();
}

// Box2D keeps every created or moved proxy in a buffer until it looks for new contacts, and removing a
// proxy scans that whole buffer. Without a simulation step (a map of static colliders) nothing empties
// it, so unloading a big map would take quadratic time: empty it at each fixed step and before removals
// once it has grown.
void PhysicsScene2D::FlushMoves() {
    // pendingMoves_ is this scene's own tally of proxies created or moved, raised wherever
    // fixtures are made or bodies are placed. New code that does either should raise it too, or
    // the buffer grows unnoticed.
    if (pendingMoves_ == 0) return;
    // The world hands out its contact manager read-only; the world itself is ours and not const.
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
    pendingMoves_ = 0;
}

void PhysicsScene2D::DropShapes(Collider2D* c) {
    if (pendingMoves_ > kFlushMovesAt) FlushMoves();
    // Destroying an owned body frees its fixtures with it. A rigidbody's body is shared with other
    // colliders, so there only this collider's fixtures go.
    if (c->body_) {
        if (c->ownsBody_)
            world_->DestroyBody(c->body_);
        else
            for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
    }
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->ownsBody_ = false;
    c->shapeDirty_ = true;
}

// Drops the old fixtures, records the pose they will be built for, takes the world geometry from
// the collider and creates fixtures in the frame of its body. It may leave the collider with no
// body at all when the transform or shape is out of range.
void PhysicsScene2D::Rebuild(Collider2D* c) {
    DropShapes(c);
    Transform* t = TransformOf(c);
    if (!t) return;
    // Recorded before the range checks, so a refused collider is not tried again on each sync,
    // only once its transform or shape changes.
    c->syncedVersion_ = t->changeVersion();
    c->shapeDirty_ = false;
    Vector3 pos = t->position();
    c->keyRotation_ = t->rotation();
    c->keyScale_ = t->lossyScale();
    // No shapes until the transform is sane again; said once per stretch out of range.
    auto refuse = [c](const std::string& why) {
        if (!c->outOfRange_) RefusePhysicsValue(*c, why + "; it has no shape until that changes");
        c->outOfRange_ = true;
    };
    if (!InPhysicsRange(pos, kMaxPhysicsPosition) || !InPhysicsRange(c->keyScale_, kMaxPhysicsPosition))
        return refuse("its position " + PhysicsText(Vector2(pos)) + " or scale is not finite or beyond +-" +
                      PhysicsText(kMaxPhysicsPosition));
    ColliderGeometry g;
    c->BuildGeometry(g);
    if (std::string why; !GeometryInRange(g, why)) return refuse(why);
    // The flag is cleared for this attempt, but its old value keeps tooFar from logging again on
    // each rebuild.
    const bool wasOut = c->outOfRange_;
    c->outOfRange_ = false;

    b2Body* body = nullptr;
    Rigidbody2D* rb = c->rigidbody_;
    if (rb && rb->body_) {
        Transform* rt = TransformOf(rb);
        body = rb->body_;
        // The key is the pose relative to the rigidbody, so moving both together needs no rebuild.
        // With the rigidbody at (10, 0) and the collider at (12, 0), unrotated and unscaled, the
        // key is (2, 0), and it still is after both move by 5.
        c->keyPosition_ = rt->InverseTransformPoint(pos);
        c->keyRotation_ = Quaternion::Inverse(rt->rotation()) * t->rotation();
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        // The body's angle stays 0: rotation and scale go into the fixture points. A pure move can
        // then shift the body, while a turn or a new scale needs a rebuild.
        def.position = {pos.x, pos.y};
        body = world_->CreateBody(&def);
        c->ownsBody_ = true;
    }
    c->body_ = body;

    const b2Transform frame = body->GetTransform();
    // From world into body units: for a body at (10, 5) turned by 90 degrees, the world point (10,
    // 6) becomes (1, 0).
    auto local = [&](Vector2 w) { return b2MulT(frame, B2(w)); };
    // A piece far from its body's origin for its size: the body's inertia about its centre comes out of a
    // difference of two nearly equal floats, and Box2D asserts when that is not above 0. Such a piece is
    // left out, said once.
    auto tooFar = [&](const b2Shape& s) {
        // A collider's own body is static, and Box2D computes no inertia for static bodies.
        if (c->ownsBody_) return false;
        b2MassData md;
        s.ComputeMass(&md, 1.0f);
        // Parallel axis theorem: inertia about the origin less mass times squared distance. A unit
        // square has 1/6 about its centre; 10 units away the total is about 100.17 and 1/6 is
        // above the 0.1 limit, so it stays. At 20 units the limit is about 0.4 and it is left out.
        const float aboutCentre = md.I - md.mass * b2Dot(md.center, md.center);
        if (aboutCentre > 1e-3f * md.I) return false;
        if (!wasOut)
            RefusePhysicsValue(*c,
                               "a piece of its shape lies " + PhysicsText(md.center.Length()) +
                                   " from its body's origin, too far for its size; that piece is left out");
        c->outOfRange_ = true;
        return true;
    };
    b2FixtureDef fd;
    fd.density = c->density_;
    fd.friction = 0.4f;
    fd.isSensor = c->isTrigger_;
    // The way back from a fixture to its collider, read by ColliderOf in filters and queries.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    for (const auto& poly : g.polygons)
        for (const auto& piece : ConvexPieces(poly)) {
            // Box2D welds and re-hulls on its own: it must get a valid convex shape in body units.
            std::vector<Vector2> inBody;
            for (Vector2 p : piece) inBody.push_back(V2(local(p)));
            inBody = ConvexHull(std::move(inBody));
            // Welding in the hull can leave too few points, and pts below has room for
            // b2_maxPolygonVertices only.
            if (inBody.size() < 3 || inBody.size() > b2_maxPolygonVertices) continue;
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = 0;
            for (Vector2 p : inBody) pts[n++] = B2(p);
            if (!Box2DTakesPolygon(pts, n)) continue;
            b2PolygonShape shape;
            shape.Set(pts, n);
            if (tooFar(shape)) continue;
            // A pointer to a local is enough, since CreateFixture clones the shape.
            fd.shape = &shape;
            c->fixtures_.push_back(body->CreateFixture(&fd));
            ++pendingMoves_;
        }
    for (const auto& circle : g.circles) {
        if (!(circle.radius > 0) || !Finite(circle.center) || !std::isfinite(circle.radius)) continue;
        b2CircleShape shape;
        shape.m_p = local(circle.center);
        shape.m_radius = circle.radius;
        if (tooFar(shape)) continue;
        fd.shape = &shape;
        c->fixtures_.push_back(body->CreateFixture(&fd));
        ++pendingMoves_;
    }
    for (const auto& [a, b] : g.edges) {
        // Segments shorter than about 1e-6 have no usable direction for a normal.
        if (!Finite(a) || !Finite(b) || (a - b).sqrMagnitude() < 1e-12f) continue;
        b2EdgeShape shape;
        // No tooFar check is needed for edges: Box2D gives them no mass, so they add nothing to
        // the body's inertia.
        shape.SetTwoSided(local(a), local(b));
        fd.shape = &shape;
        c->fixtures_.push_back(body->CreateFixture(&fd));
        ++pendingMoves_;
    }
}

void PhysicsScene2D::Refresh(Collider2D* c) {
    if (c->slot_ >= 0) Rebuild(c);  // a queued rebuild finds nothing left to do
}

void PhysicsScene2D::QueueRebuild(Collider2D* c) {
    // Several shape changes before the next flush cost one rebuild.
    if (c->slot_ < 0 || c->rebuildQueued_) return;
    c->rebuildQueued_ = true;
    rebuilds_.push_back(c);
}

void PhysicsScene2D::FlushRebuilds() {
    if (rebuilds_.empty()) return;
    std::vector<Collider2D*> due;
    // The list is swapped out first, so a rebuild queued during the loop goes into a fresh list
    // instead of the one being walked.
    due.swap(rebuilds_);
    for (Collider2D* c : due) {
        c->rebuildQueued_ = false;
        // shapeDirty_ is already false if another path, such as Refresh, rebuilt the collider in
        // the meantime.
        if (c->slot_ >= 0 && c->shapeDirty_) Rebuild(c);
    }
}

// Picks the cheapest way to catch up with the transform: nothing when its version is unchanged,
// shifting the collider's own body after a pure move, or a full rebuild. The keys it compares with
// are written only by Rebuild.
void PhysicsScene2D::SyncCollider(Collider2D* c) {
    Transform* t = TransformOf(c);
    if (!t) return;
    if (!c->shapeDirty_ && t->changeVersion() == c->syncedVersion_) return;
    if (c->shapeDirty_ || !c->body_) return Rebuild(c);
    Vector3 pos = t->position();
    // Rebuild does the refusal: it drops the shapes and logs once.
    if (!InPhysicsRange(pos, kMaxPhysicsPosition)) return Rebuild(c);
    if (c->rigidbody_ && !c->ownsBody_) {
        Transform* rt = TransformOf(c->rigidbody_);
        // With a shared body the rigidbody carries the fixtures along, so only a change relative
        // to it, or of the scale, makes them wrong.
        if (!Same(rt->InverseTransformPoint(pos), c->keyPosition_) ||
            !Same(Quaternion::Inverse(rt->rotation()) * t->rotation(), c->keyRotation_) ||
            !Same(t->lossyScale(), c->keyScale_))
            return Rebuild(c);
    } else {
        if (!Same(t->rotation(), c->keyRotation_) || !Same(t->lossyScale(), c->keyScale_)) return Rebuild(c);
        // The angle is 0 because the rotation is already in the fixture points.
        c->body_->SetTransform({pos.x, pos.y}, 0);
        pendingMoves_ += static_cast<int>(c->fixtures_.size());
    }
    c->syncedVersion_ = t->changeVersion();
}

// A body's pose from its transform or the step: refused (logged) when not finite or beyond the range.
bool PhysicsScene2D::PoseInRange(const Rigidbody2D& rb, Vector3 pos, float angle) {
    if (InPhysicsRange(Vector2(pos), kMaxPhysicsPosition) && std::isfinite(angle)) return true;
    // Logs only while the flag is still unset and does not set it: the caller must store the
    // result in outOfRange_, or the error repeats on each check.
    if (!rb.outOfRange_)
        RefusePhysicsValue(rb, "its position " + PhysicsText(Vector2(pos)) + " is not finite or beyond +-" +
                                   PhysicsText(kMaxPhysicsPosition) +
                                   "; the body waits until it is back in range");
    return false;
}

void PhysicsScene2D::Add(Rigidbody2D* rb) {
    if (rb->slot_ >= 0) return;
    Transform* t = TransformOf(rb);
    if (!t) return;
    Vector3 pos = t->position();
    b2BodyDef def;
    rb->outOfRange_ = !PoseInRange(*rb, pos, AngleOf(t));
    // An out-of-range body is still created, but at the origin, and ApplyBodySettings leaves it
    // disabled until SyncBody sees a good pose.
    def.position = rb->outOfRange_ ? b2Vec2(0, 0) : b2Vec2(pos.x, pos.y);
    def.angle = rb->outOfRange_ ? 0 : AngleOf(t);
    rb->body_ = world_->CreateBody(&def);
    rb->scene_ = weak_from_this();
    rb->slot_ = static_cast<int>(bodies_.size());
    rb->syncedVersion_ = t->changeVersion();
    bodies_.push_back(rb);
    ApplyBodySettings(rb);
    // Must come last: FindRigidbody accepts a rigidbody only once its slot is set.
    Reattach(rb);
}

void PhysicsScene2D::Remove(Rigidbody2D* rb) {
    if (rb->slot_ < 0 || rb->slot_ >= static_cast<int>(bodies_.size()) || bodies_[rb->slot_] != rb) return;
    // Saved while the body still exists; ApplyBodySettings gives these values to the new body if
    // the rigidbody is added again.
    rb->velocity_ = rb->velocity();
    rb->angularVelocity_ = rb->angularVelocity();
    std::vector<Collider2D*> moved;
    for (Collider2D* c : colliders_)
        if (c->rigidbody_ == rb) {
            // The fixtures must go before DestroyBody frees them, or fixtures_ would hold dangling
            // pointers.
            DropShapes(c);
            c->rigidbody_ = nullptr;
            moved.push_back(c);
        }
    world_->DestroyBody(rb->body_);
    rb->body_ = nullptr;
    Rigidbody2D* last = bodies_.back();
    bodies_[rb->slot_] = last;
    last->slot_ = rb->slot_;
    bodies_.pop_back();
    rb->slot_ = -1;
    rb->scene_.reset();
    // Waits until the slot is -1, since FindRigidbody would otherwise pick the same rigidbody
    // again. Each collider moves to a rigidbody further up or gets its own static body.
    for (Collider2D* c : moved) {
        c->rigidbody_ = FindRigidbody(c);
        Rebuild(c);
    }
}

void PhysicsScene2D::Reattach(Rigidbody2D* rb) {
    GameObject* go = rb->gameObjectPtr();
    if (!go) return;
    for (const auto& c : go->GetComponentsInChildren<Collider2D>(true))
        if (c->slot_ >= 0 && c->scene_.lock().get() == this) {
            Rigidbody2D* now = FindRigidbody(c.get());
            // FindRigidbody returns the nearest one, so colliders below a closer rigidbody stay
            // where they are. Those without a body get another try.
            if (now != c->rigidbody_ || !c->body_) {
                DropShapes(c.get());
                c->rigidbody_ = now;
                Rebuild(c.get());
            }
        }
}

void PhysicsScene2D::ApplyBodySettings(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b) return;
    // The type comes before the velocities: a new b2Body is static by default, and Box2D ignores
    // velocities set on a static body.
    switch (rb->bodyType_) {
        case RigidbodyType2D::Dynamic:
            b->SetType(b2_dynamicBody);
            break;
        case RigidbodyType2D::Kinematic:
            b->SetType(b2_kinematicBody);
            break;
        case RigidbodyType2D::Static:
            b->SetType(b2_staticBody);
            break;
    }
    b->SetGravityScale(std::isfinite(rb->gravityScale_) ? rb->gravityScale_ : 1);
    b->SetFixedRotation(rb->freezeRotation_);
    // A body out of range stays disabled whatever simulated_ says.
    b->SetEnabled(rb->simulated_ && !rb->outOfRange_);
    if (rb->bodyType_ != RigidbodyType2D::Static) {
        if (Finite(rb->velocity_)) b->SetLinearVelocity(B2(rb->velocity_));
        if (std::isfinite(rb->angularVelocity_)) b->SetAngularVelocity(rb->angularVelocity_ * kDegToRad);
    }
}

void PhysicsScene2D::SyncBody(Rigidbody2D* rb) {
    Transform* t = TransformOf(rb);
    if (!t || !rb->body_ || t->changeVersion() == rb->syncedVersion_) return;
    rb->syncedVersion_ = t->changeVersion();
    Vector3 pos = t->position();
    float angle = AngleOf(t);
    bool wasOut = rb->outOfRange_;
    rb->outOfRange_ = !PoseInRange(*rb, pos, angle);
    // Only a change of state needs this, to switch the body on or off.
    if (wasOut != rb->outOfRange_) ApplyBodySettings(rb);
    if (!rb->outOfRange_) {
        rb->body_->SetTransform({pos.x, pos.y}, angle);
        // Every proxy of the body moves with it.
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext())
            pendingMoves_ += f->GetShape()->GetChildCount();
    }
}

void PhysicsScene2D::SyncTransforms() {
    FlushRebuilds();
    // Bodies go before the moved colliders: one rebuilt below converts its points into its body's
    // frame, which must already have the new pose.
    for (Rigidbody2D* rb : bodies_) SyncBody(rb);
    // Syncing builds bodies and shapes only; nothing here moves a transform or removes a collider.
    syncing_.swap(moved_);
    // Cleared for all before the first sync, since these slots index the list that was just
    // swapped away.
    for (Collider2D* c : syncing_) c->movedSlot_ = -1;
    for (Collider2D* c : syncing_) SyncCollider(c);
    syncing_.clear();
}

void PhysicsScene2D::BeginFixedStep() {
    SyncTransforms();
    // After the sync, so that the proxies it moved are flushed as well.
    FlushMoves();
}

void PhysicsScene2D::EndFixedStep(float dt) {
    bool moving = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) {
        return rb->simulated_ && rb->bodyType_ != RigidbodyType2D::Static;
    });
    // With nothing that can move, the step is skipped, which spares worlds of static colliders the
    // cost. The negated test also stops a NaN dt.
    if (!moving || !(dt > 0)) return;
    // Transforms may have changed since BeginFixedStep, and the step must start from their present
    // poses.
    SyncTransforms();
    // A kinematic move travels through this step's velocity only; the body's own velocity comes back after.
    std::vector<std::pair<Rigidbody2D*, b2Vec2>> moved;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->hasMoveTarget_ || !rb->body_) continue;
        // A target is good for one step.
        rb->hasMoveTarget_ = false;
        b2Vec2 target = B2(rb->moveTarget_);
        if (rb->bodyType_ == RigidbodyType2D::Kinematic) {
            moved.emplace_back(rb, rb->body_->GetLinearVelocity());
            // The velocity that covers the distance in exactly this step: 0.1 units with dt = 0.02
            // gives 5 units per second. Contacts then see a moving body instead of a jump.
            rb->body_->SetLinearVelocity((1.0f / dt) * (target - rb->body_->GetPosition()));
        } else {
            rb->body_->SetTransform(target, rb->body_->GetAngle());
        }
    }
    world_->Step(dt, velocityIterations, positionIterations);
    for (auto& [rb, velocity] : moved)
        if (rb->body_) rb->body_->SetLinearVelocity(velocity);
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_ || !rb->simulated_ || rb->outOfRange_ || rb->bodyType_ == RigidbodyType2D::Static)
            continue;
        Transform* t = TransformOf(rb);
        if (!t) continue;
        b2Vec2 p = rb->body_->GetPosition();
        // A body the step carried out of range stops there and never hands its transform a wild value.
        if (!PoseInRange(*rb, {p.x, p.y, 0}, rb->body_->GetAngle()) ||
            !InPhysicsRange(V2(rb->body_->GetLinearVelocity()), kMaxPhysicsPush)) {
            rb->outOfRange_ = true;
            rb->body_->SetLinearVelocity({0, 0});
            rb->body_->SetAngularVelocity(0);
            // Back where the transform last had it (the step's pose never reached the transform).
            Vector3 last = t->position();
            if (InPhysicsRange(Vector2(last), kMaxPhysicsPosition))
                rb->body_->SetTransform({last.x, last.y}, 0);
            ApplyBodySettings(rb);
            continue;
        }
        Vector3 old = t->position();
        // Written only on a real change, so a resting body leaves its transform alone. The z of
        // the transform is kept, as the physics knows none.
        if (p.x != old.x || p.y != old.y) t->SetPosition({p.x, p.y, old.z});
        float deg = rb->body_->GetAngle() / kDegToRad;
        Vector3 e = t->eulerAngles();
        // The remainder compares angles around the circle: 350 and -10 degrees differ by 360,
        // which gives 0, so nothing is written.
        if (std::fabs(std::remainder(e.z - deg, 360.0f)) > 1e-4f) t->SetEulerAngles({e.x, e.y, deg});
        // Takes note of the scene's own write; otherwise the next SyncBody would treat it as an
        // outside move and push the pose back into the body.
        rb->syncedVersion_ = t->changeVersion();
    }
}

// ---- queries

RaycastHit2D PhysicsScene2D::MakeHit(Collider2D* c, Vector2 point, Vector2 normal, float fraction,
                                     float length) const {
    RaycastHit2D hit;
    FillHit(hit, c, point, normal, fraction, length);
    return hit;
}

void PhysicsScene2D::FillHit(RaycastHit2D& hit, Collider2D* c, Vector2 point, Vector2 normal, float fraction,
                             float length) const {
    // Every fixture belongs to a collider: no dynamic cast on the hot path. A record that already names
    // the collider (a body standing on the same ground step after step) keeps its reference.
    if (hit.collider.get() != c)
        hit.collider = engine::Ref<Collider2D>(std::static_pointer_cast<Collider2D>(c->shared_from_this()));
    hit.point = point;
    hit.centroid = point;
    hit.normal = normal;
    hit.fraction = fraction;
    hit.distance = fraction * length;
}

RaycastHit2D PhysicsScene2D::Cast(Vector2 a, Vector2 b, int layerMask) {
    RaycastHit2D hit;
    CastInto(a, b, layerMask, hit);
    return hit;
}

bool PhysicsScene2D::CastInto(Vector2 a, Vector2 b, int layerMask, RaycastHit2D& hit) {
    // Queued shape changes are visible to each query, but moved transforms only after a sync,
    // unless autoSyncTransforms is on.
    FlushRebuilds();
    if (autoSyncTransforms) SyncTransforms();
    if (!Finite(a) || !Finite(b)) return Clear(hit);
    Vector2 d = b - a;
    float length = d.magnitude();
    if (length > kMaxCastLength) {
        // From here on the cut length is the full one, so the reported fraction refers to it.
        d = d * (kMaxCastLength / length);
        b = a + d;
        length = kMaxCastLength;
    }
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    if (!(length > 0)) {
        // No length: only a start inside a collider can hit.
        if (!queriesStartInColliders) return Clear(hit);
        Ref<Collider2D> c = OverlapPoint(a, layerMask);
        if (!c) return Clear(hit);
        FillHit(hit, c.get(), a, {0, 0}, 0, 0);
        return true;
    }
    CastWalk walk{&bp,
                  static_cast<unsigned>(layerMask),
                  queriesHitTriggers,
                  queriesStartInColliders,
                  false,
                  B2(a),
                  {},
                  {},
                  {}};
    // A unit vector against the cast: d = (4, 0) with length 4 gives (-1, 0).
    walk.back = B2(d * (-1.0f / length));
    b2RayCastInput input{B2(a), B2(b), 1.0f};
    bp.RayCast(&walk, input);
    if (!walk.best.fixture) return Clear(hit);
    float f = walk.best.fraction;
    // For a cast from (0, 0) to (10, 0) with fraction 0.25, the point is (2.5, 0) and the distance
    // 2.5.
    FillHit(hit, ColliderOf(walk.best.fixture), a + d * f, V2(walk.best.normal), f, length);
    return true;
}

bool PhysicsScene2D::Clear(RaycastHit2D& hit) {
    hit = {};
    return false;
}

RaycastHit2D PhysicsScene2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    return Cast(start, end, layerMask);
}

bool PhysicsScene2D::Linecast(Vector2 start, Vector2 end, int layerMask, RaycastHit2D& hit) {
    return CastInto(start, end, layerMask, hit);
}

RaycastHit2D PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    Vector2 dir = direction.normalized();
    if (std::isnan(distance) || distance < 0) distance = 0;
    if (distance > kMaxCastLength) distance = kMaxCastLength;
    // A zero direction turns the ray into a test of the origin alone, which hits only when
    // queriesStartInColliders is on.
    if (dir.sqrMagnitude() == 0) distance = 0;
    RaycastHit2D hit = Cast(origin, origin + dir * distance, layerMask);
    // Cast measures its length from rounded end points; this makes the fraction match the distance
    // used here.
    if (hit && distance > 0) hit.fraction = hit.distance / distance;
    return hit;
}

std::vector<RaycastHit2D> PhysicsScene2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int layerMask) {
    std::vector<RaycastHit2D> out;
    FlushRebuilds();
    if (autoSyncTransforms) SyncTransforms();
    Vector2 dir = direction.normalized();
    if (std::isnan(distance) || distance < 0) distance = 0;
    distance = std::min(distance, kMaxCastLength);
    if (!Finite(origin) || dir.sqrMagnitude() == 0 || !(distance > 0)) {
        // Without a usable ray there is at most one hit, the collider around the origin; a
        // non-finite origin gives an empty list.
        RaycastHit2D one = Cast(origin, origin, layerMask);
        if (one) out.push_back(one);
        return out;
    }
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    CastWalk walk{&bp,
                  static_cast<unsigned>(layerMask),
                  queriesHitTriggers,
                  queriesStartInColliders,
                  true,
                  B2(origin),
                  {},
                  {},
                  {}};
    walk.back = B2(dir * -1.0f);
    Vector2 end = origin + dir * distance;
    b2RayCastInput input{B2(origin), B2(end), 1.0f};
    bp.RayCast(&walk, input);
    // The tree reports hits in no order of distance. The stable sort keeps that order among equal
    // fractions, such as several shapes around the origin at 0.
    std::stable_sort(walk.hits.begin(), walk.hits.end(),
                     [](const CastWalk::Hit& x, const CastWalk::Hit& y) { return x.fraction < y.fraction; });
    // One hit per fixture, so a collider built from several pieces can appear more than once.
    for (const auto& h : walk.hits)
        out.push_back(MakeHit(ColliderOf(h.fixture), origin + dir * (distance * h.fraction), V2(h.normal),
                              h.fraction, distance));
    return out;
}

Ref<Collider2D> PhysicsScene2D::OverlapPoint(Vector2 point, int layerMask) {
    FlushRebuilds();
    if (autoSyncTransforms) SyncTransforms();
    if (!Finite(point)) return {};
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    PointWalk walk{&bp, static_cast<unsigned>(layerMask), queriesHitTriggers, B2(point)};
    b2AABB box;
    // The tree is queried with a box, so a tiny one around the point finds candidates and
    // PointWalk tests them exactly. Box2D's point test is false for edges, so edge colliders are
    // not found here.
    box.lowerBound = B2(point) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = B2(point) + b2Vec2(1e-4f, 1e-4f);
    bp.Query(&walk, box);
    return walk.found ? ColliderOf(walk.found)->SelfRef<Collider2D>() : Ref<Collider2D>();
}

}  // namespace engine
