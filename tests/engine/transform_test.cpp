// Transform math and hierarchy.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Compares component by component with an absolute tolerance. EXPECT rather than ASSERT lets one
// failure report all the components that are off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class Transforms : public ::testing::Test {
  protected:
    static WorldOptions Opts() {
        WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    // A new fixture is constructed for each test, so tests share no World. Opts is static because
    // it runs while the fixture itself is still being constructed.
    World world{Opts()};
};

TEST(Quaternions, EulerRoundTripsAndRotatesVectors) {
    struct Case {
        Vector3 euler;
        Vector3 in, out;
    };
    // Each quarter turn pins the direction of rotation about one axis: z takes x to y, y takes x
    // to -z, x takes y to z.
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 180}, {1, 2, 0}, {-1, -2, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        ExpectNear(q * c.in, c.out);
        // Angles are in degrees, so they get a wider tolerance than vectors: 0.01 degrees is about
        // 0.00017 radians.
        ExpectNear(q.eulerAngles(), c.euler, 1e-2f);
    }
    Quaternion q = Quaternion::Euler(30, 40, 50);
    ExpectNear(q.eulerAngles(), {30, 40, 50}, 1e-2f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90, 1e-3);
    // Angles are read back as non-negative values, so a turn of -90 comes out as 270.
    ExpectNear(Quaternion::Euler(0, 0, -90).eulerAngles(), {0, 0, 270}, 1e-2f);
}

TEST_F(Transforms, WorldAndLocalThroughAHierarchy) {
    auto p = GameObject::Create("p");
    auto c = GameObject::Create("c");
    auto pt = p->transform(), ct = c->transform();
    pt->SetPosition({10, 0, 0});
    pt->SetLocalEulerAngles({0, 0, 90});
    pt->SetLocalScale({2, 2, 2});
    // With false the child keeps its local values instead of its world pose, so its local scale
    // stays 1 and the parent's 2 shows up in lossyScale.
    ct->SetParent(pt, false);
    ct->SetLocalPosition({1, 0, 0});
    ExpectNear(ct->position(), {10, 2, 0});  // scaled by 2, turned by 90 degrees
    ExpectNear(ct->lossyScale(), {2, 2, 2});
    ExpectNear(pt->TransformPoint({1, 0, 0}), {10, 2, 0});
    ExpectNear(pt->InverseTransformPoint({10, 2, 0}), {1, 0, 0});
    ExpectNear(ct->eulerAngles(), {0, 0, 90}, 1e-2f);
    // Setting a world position solves for the local one: (10,4,0) less the parent's position is
    // (0,4,0), turned back by 90 degrees (4,0,0), halved by the scale (2,0,0).
    ct->SetPosition({10, 4, 0});
    ExpectNear(ct->localPosition(), {2, 0, 0});
    // A direction is only rotated and keeps its length of 1. A vector is rotated and scaled,
    // giving length 2. Neither is shifted by the parent's position, unlike TransformPoint.
    ExpectNear(pt->TransformDirection({1, 0, 0}), {0, 1, 0});
    ExpectNear(pt->TransformVector({1, 0, 0}), {0, 2, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPoseUnlessAsked) {
    auto p = GameObject::Create("p");
    auto c = GameObject::Create("c");
    p->transform()->SetPosition({5, 5, 0});
    p->transform()->SetLocalScale({2, 4, 1});
    c->transform()->SetPosition({1, 1, 0});
    // Without the second argument the world pose is kept and the local one recomputed: x is
    // (1-5)/2 = -2 and y is (1-5)/4 = -1. The local scale must shrink too, for lossyScale to stay
    // 1.
    c->transform()->SetParent(p->transform());
    ExpectNear(c->transform()->position(), {1, 1, 0});
    ExpectNear(c->transform()->localPosition(), {-2, -1, 0});
    ExpectNear(c->transform()->lossyScale(), {1, 1, 1});
    // The cast gives the null pointer a type to select the overload by. With false the local
    // position is kept, and without a parent it becomes the world position.
    c->transform()->SetParent(static_cast<Transform*>(nullptr), false);
    ExpectNear(c->transform()->position(), {-2, -1, 0});
    EXPECT_FALSE(c->transform()->parent());
}

TEST_F(Transforms, ChildrenPathsAndCyclesRefused) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto c = GameObject::Create("c");
    auto d = GameObject::Create("d");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    d->transform()->SetParent(a->transform());
    // The tree is a with children b and d, and c below b. The grandchild c is not counted.
    EXPECT_EQ(a->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->GetChild(0), b->transform());
    // An index outside the list, too high or negative, gives an empty result instead of failing.
    EXPECT_FALSE(a->transform()->GetChild(2));
    EXPECT_FALSE(a->transform()->GetChild(-1));
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    EXPECT_FALSE(a->transform()->Find("b/x"));
    EXPECT_FALSE(a->transform()->Find("c"));  // only direct children per step
    EXPECT_EQ(c->transform()->root(), a->transform());
    // The order becomes d, b, so b moves from index 0 to 1.
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(d->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(a->transform()->GetChild(1), b->transform());
    // A cycle is refused and nothing changes.
    a->transform()->SetParent(c->transform());
    // c already hangs below a through b, so accepting a as its child would close a loop. Both ends
    // of the chain are checked.
    EXPECT_FALSE(a->transform()->parent());
    EXPECT_EQ(c->transform()->parent(), b->transform());
    // Destroying a child leaves the parent's list.
    Object::DestroyImmediate(b);
    // Only d remains. c went with its parent b, and the handle still held here reports that by
    // turning null.
    EXPECT_EQ(a->transform()->childCount(), 1);
    EXPECT_TRUE(c.IsNull());
}

TEST_F(Transforms, VectorOperators) {
    Vector3 v{3, 4, 0};
    EXPECT_FLOAT_EQ(v.magnitude(), 5);
    ExpectNear(v.normalized(), {0.6f, 0.8f, 0});
    EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1, 1, 1), Vector3(2, 3, 4));
    EXPECT_EQ(Vector3::Cross({1, 0, 0}, {0, 1, 0}), Vector3(0, 0, 1));
    // The factor is clamped to the end point: 2 gives 10, not 20.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), Vector3(10, 0, 0));
    EXPECT_EQ(Vector2Int(1, 2) + Vector2Int(3, 4), Vector2Int(4, 6));
    EXPECT_TRUE(Rect(0, 0, 10, 10).Contains({5, 5}));
    // The right edge is outside the rectangle: x = 10 with a width of 10 is not contained.
    EXPECT_FALSE(Rect(0, 0, 10, 10).Contains({10, 5}));
    // A zero vector has no direction; normalizing it gives zero back rather than the result of
    // dividing by zero.
    EXPECT_EQ(Vector3().normalized(), Vector3());
}

}  // namespace
