// 2D physics fed by outside numbers, as scripts and content set them: the bytes are a list of records,
// each a kind byte and three floats (sizes, poses, pushes of any value, NaN and 1e38 included), applied to
// a small world of bodies and colliders between fixed steps. Nothing may abort, and no body may ever hand
// a non-finite value to its transform.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Copies the bytes because p may be unaligned: the floats start at offset 1 of a 13-byte record.
// Every bit pattern passes through unchanged, NaN and infinity included.
float FloatAt(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (Debug::SetConsoleOutput(false), true);
    (void)quiet;
    World world(mrv::test::TestWorldOptions(0.02));
    auto ground = GameObject::Create("ground");
    ground->AddComponent<BoxCollider2D>()->SetSize({40, 1});
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 4; ++i) {
        auto go = GameObject::Create("body" + std::to_string(i));
        go->transform()->SetPosition({static_cast<float>(i) * 2, 2, 0});
        go->AddComponent<Rigidbody2D>();
        objects.push_back(go);
    }
    // Each body gets a different shape, so the two bits that pick a body in the loop below also
    // pick the collider type under test.
    objects[0]->AddComponent<CircleCollider2D>();
    objects[1]->AddComponent<BoxCollider2D>();
    objects[2]->AddComponent<CapsuleCollider2D>();
    objects[3]->AddComponent<PolygonCollider2D>();

    constexpr size_t kRecord = 13;
    // A tail shorter than a full record is ignored, and at most 64 records are applied, which
    // bounds the work for one input.
    for (size_t at = 0; at + kRecord <= size && at < 64 * kRecord; at += kRecord) {
        const uint8_t op = data[at];
        const float a = FloatAt(data + at + 1), b = FloatAt(data + at + 5), c = FloatAt(data + at + 9);
        GameObject& go = *objects[op & 3];
        auto rb = go.GetComponent<Rigidbody2D>();
        // The low two bits of op pick the body, the upper six modulo 12 the action, and the top
        // two bits serve again as a small argument. For op 235 that is body 3, action 58 % 12 = 10
        // and argument 3.
        switch ((op >> 2) % 12) {
            case 0:
                if (auto k = go.GetComponent<CircleCollider2D>()) k->SetRadius(a);
                if (auto k = go.GetComponent<BoxCollider2D>()) k->SetSize({a, b});
                if (auto k = go.GetComponent<CapsuleCollider2D>()) k->SetSize({a, b});
                // The path index is 0 to 3. With a = 1, b = 1 and c = 0 the triangle is (-1, -1),
                // (1, -1), (0, 1); a zero a or b makes it degenerate.
                if (auto k = go.GetComponent<PolygonCollider2D>())
                    k->SetPath(op >> 6, {{-a, -b}, {a, -b}, {c, b}});
                break;
            case 1:
                go.transform()->SetPosition({a, b, c});
                break;
            case 2:
                go.transform()->SetLocalScale({a, b, c});
                break;
            case 3:
                go.transform()->SetEulerAngles({0, 0, a});
                break;
            case 4:
                rb->SetVelocity({a, b});
                break;
            case 5:
                rb->AddForce({a, b});
                break;
            case 6:
                rb->AddImpulse({a, b});
                break;
            case 7:
                rb->MovePosition({a, b});
                break;
            case 8:
                rb->SetAngularVelocity(a);
                rb->SetGravityScale(b);
                break;
            case 9:
                // Looked up by the base type, so this reaches whichever shape the body carries.
                if (auto k = go.GetComponent<Collider2D>()) {
                    k->SetOffset({a, b});
                    k->SetDensity(c);
                }
                break;
            case 10:
                // The argument can be 3, which is folded to 0 so that only 0, 1 and 2 are cast to
                // the enum.
                rb->SetBodyType(static_cast<RigidbodyType2D>(op >> 6 == 3 ? 0 : op >> 6));
                break;
            default:
                // Runs 1 to 4 frames, so records before and after this one act on different states
                // of the simulation.
                world.RunFrames(1 + (op >> 6));
                break;
        }
    }
    // Values set by the last records have not been simulated yet; these frames let them take
    // effect before the final check.
    world.RunFrames(3);
    for (const auto& go : objects) {
        auto rb = go->GetComponent<Rigidbody2D>();
        Vector2 v = rb->velocity(), p = rb->position();
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(p.x) || !std::isfinite(p.y))
            std::abort();
    }
    return 0;
}
