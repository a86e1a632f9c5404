/*
 * Carries out script calls on scene objects by checking the references first and then working
 * through the object's transform. Where a call takes `isLocal`, that one flag picks the space for
 * both reading and writing. Calls that aim at a target read its placement once, so a script has to
 * call again after the target moves. The remaining calls deal with bits, text, the platform and
 * physics; the resource address is kept in `Setting`, outside this class.
 */
#include "lua/lua_helper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

bool Exists(const engine::Ref<engine::GameObject>& go) {
    return !go.IsNull();
}

Vector3 PositionOf(const engine::GameObject& go, bool isLocal) {
    return isLocal ? go.transformPtr()->localPosition() : go.transformPtr()->position();
}

void Place(engine::GameObject& go, Vector3 p, bool isLocal) {
    if (isLocal)
        go.transformPtr()->SetLocalPosition(p);
    else
        go.transformPtr()->SetPosition(p);
}

}  // namespace

void LuaHelper::SetGameObjectPosition(const GO& go, float x, float y, float z, bool isLocal) {
    if (Exists(go)) Place(*go, {x, y, z}, isLocal);
}

void LuaHelper::SetLocalPosition(const GO& go, float x, float y, float z) {
    if (!Exists(go)) throw std::invalid_argument("SetLocalPosition: the object does not exist");
    go->transformPtr()->SetLocalPosition({x, y, z});
}

void LuaHelper::SetGameObjectPositionByTarget(const GO& go, const GO& target, float offsetX, float offsetY,
                                              float offsetZ, bool isLocal) {
    if (!Exists(go) || !Exists(target)) return;
    // Reading and writing use the same space. With `isLocal` the numbers are copied between two
    // parents' spaces, so both objects land at the same spot only if their parents are placed
    // alike.
    Place(*go, PositionOf(*target, isLocal) + Vector3(offsetX, offsetY, offsetZ), isLocal);
}

void LuaHelper::SetGameObjectPositionLerp(const GO& go, float sX, float sY, float sZ, float eX, float eY,
                                          float eZ, float t, bool isLocal) {
    if (!Exists(go)) return;
    // Clamped so that the object never leaves the segment: from 2 to 10, t = 0.25 gives 4 and t =
    // 1.5 gives 10.
    t = std::clamp(t, 0.0f, 1.0f);
    Place(*go, {sX + (eX - sX) * t, sY + (eY - sY) * t, sZ + (eZ - sZ) * t}, isLocal);
}

void LuaHelper::SetGameObjectScale(const GO& go, float x, float y, float z) {
    if (Exists(go)) go->transformPtr()->SetLocalScale({x, y, z});
}

void LuaHelper::SetGameObjectRotation(const GO& go, float x, float y, float z, bool isLocal) {
    if (!Exists(go)) return;
    if (isLocal)
        go->transformPtr()->SetLocalEulerAngles({x, y, z});
    else
        go->transformPtr()->SetEulerAngles({x, y, z});
}

void LuaHelper::SetGameObjectRotationByTarget(const GO& go, const GO& target, float x, float y, float z,
                                              bool isLocal, bool withoutZ) {
    if (!Exists(go) || !Exists(target)) return;
    engine::Transform* t = target->transformPtr();
    engine::Transform* self = go->transformPtr();
    Vector3 e = isLocal ? t->localEulerAngles() : t->eulerAngles();
    Vector3 own = isLocal ? self->localEulerAngles() : self->eulerAngles();
    // The offsets are added to the target's angles. `withoutZ` takes the object's own z as the
    // base instead, and `z` is still added: own z 10 with z = 5 gives 15, whatever the target's z
    // is.
    Vector3 next(e.x + x, e.y + y, (withoutZ ? own.z : e.z) + z);
    if (isLocal)
        self->SetLocalEulerAngles(next);
    else
        self->SetEulerAngles(next);
}

void LuaHelper::SetGameObjectLookAtPos(const GO& go, float x, float y, float z, float axisX, float axisY,
                                       float axisZ) {
    // Turns the object by the smallest angle that brings its own axis (axisX, axisY, axisZ) onto
    // the direction to the point. With no rotation, axis (0, 0, 1) and a point one unit along x,
    // the cross product is (0, 1, 0) and the angle 90, a quarter turn about y.
    if (!Exists(go)) return;
    engine::Transform* t = go->transformPtr();
    Quaternion current = t->rotation();
    Vector3 v = current * Vector3(axisX, axisY, axisZ);
    Vector3 d = Vector3(x, y, z) - t->position();
    Vector3 n = Vector3::Cross(v, d);
    float len = n.magnitude();
    // Nearly parallel vectors have no usable cross product, and dividing by its tiny length would
    // blow up rounding errors.
    n = len > 0.00001f ? n / len : Vector3::zero();
    double product = std::sqrt(double(Vector3::Dot(d, d)) * double(Vector3::Dot(v, v)));
    float angle = 0;
    // A point at the object's own position, or a zero axis, makes the product 0; the angle then
    // stays 0 instead of coming from a division by zero.
    if (product >= 1e-15) {
        // Rounding can push the cosine just past 1, where acos would return NaN.
        double c = std::clamp(double(Vector3::Dot(d, v)) / product, -1.0, 1.0);
        angle = static_cast<float>(std::acos(c) * 57.29578);
    }
    // The turn was worked out in world space, so it is multiplied on the left of the current
    // rotation.
    t->SetRotation(Quaternion::AngleAxis(angle, n) * current);
}

void LuaHelper::SetGameObjectLookAtTarget(const GO& go, const GO& target, float axisX, float axisY,
                                          float axisZ) {
    if (!Exists(go) || !Exists(target)) return;
    Vector3 p = target->transformPtr()->position();
    SetGameObjectLookAtPos(go, p.x, p.y, p.z, axisX, axisY, axisZ);
}

Vector3 LuaHelper::RotateVector3(Vector3 source, Vector3 axis, float angle) {
    return Quaternion::AngleAxis(angle, axis) * source;
}

Vector3 LuaHelper::ChangeRotation(float x, float y, float z, Vector3 forward) {
    return Quaternion::Euler(x, y, z) * forward;
}

void LuaHelper::SetGameObjectActive(const GO& go, bool isActive) {
    // An object already in the wanted state is left alone. The test reads the object's own flag
    // through `activeSelf`.
    if (Exists(go) && go->activeSelf() != isActive) go->SetActive(isActive);
}

bool LuaHelper::GetGameObjectActive(const GO& go) {
    return Exists(go) && go->activeSelf();
}

void LuaHelper::SetParent(const GO& go, const GO& parent) {
    // A null parent does nothing, so this call cannot be used to detach an object.
    if (Exists(go) && Exists(parent)) go->transformPtr()->SetParent(parent->transformPtr(), true);
}

void LuaHelper::SetParent(const GO& go, const TR& parent) {
    if (Exists(go) && !parent.IsNull()) go->transformPtr()->SetParent(parent.get(), true);
}

void LuaHelper::SetGameObjectName(const GO& go, const std::string& name) {
    if (Exists(go) && go->name() != name) go->SetName(name);
}

std::optional<std::string> LuaHelper::GetGameObjectName(const GO& go) {
    if (!Exists(go)) return std::nullopt;
    return go->name();
}

LuaHelper::GO LuaHelper::TransformFind(const GO& go, const std::string& path) {
    if (!Exists(go)) return {};
    TR found = go->transformPtr()->Find(path);
    // A path that leads nowhere gives an empty reference, the same answer as for a missing object.
    return found ? found->gameObject() : GO();
}

LuaHelper::TR LuaHelper::TransformFind(const TR& t, const std::string& path) {
    if (t.IsNull()) return {};
    return t->Find(path);
}

int LuaHelper::GetChildCount(const GO& go) {
    return Exists(go) ? go->transformPtr()->childCount() : 0;
}

LuaHelper::GO LuaHelper::GetChild(const GO& go, int index) {
    if (!Exists(go)) return {};
    TR child = go->transformPtr()->GetChild(index);
    return child ? child->gameObject() : GO();
}

int32_t LuaHelper::BitLShift(int32_t a, int32_t lowBit) {
    // Through unsigned: shifting a negative value left is not defined for signed integers.
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (lowBit & 31));
}

int32_t LuaHelper::BitRShift(int32_t a, int32_t lowBit) {
    // The shift count wraps at 32, so 33 shifts by 1. The sign is kept: -8 shifted by 1 gives -4.
    return a >> (lowBit & 31);
}

std::string LuaHelper::ReplaceString(const std::string& src, const std::string& find,
                                     const std::string& replace) {
    // An empty search text would match at every position without moving on, and the loop below
    // would never end.
    if (find.empty()) throw std::invalid_argument("ReplaceString: the text to find is empty");
    std::string out;
    size_t at = 0;
    // The search runs over `src`, not over the output, so inserted text is not searched again and
    // replacing "a" with "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b" gives
    // "ba".
    for (size_t hit; (hit = src.find(find, at)) != std::string::npos; at = hit + find.size())
        out.append(src, at, hit - at).append(replace);
    return out.append(src, at, std::string::npos);
}

std::string LuaHelper::MD5(const std::string& source) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(source.data(), source.size(), digest, &len, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // High half of the byte first, so 0x0f becomes "0f"; the 16 bytes of the digest give 32
        // lowercase digits.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

bool LuaHelper::IsTouch() {
    // Decided by the platform alone; no input device is asked.
    auto p = engine::Application::platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}

int LuaHelper::GetPlatform() {
    return static_cast<int>(engine::Application::platform());
}

void LuaHelper::setResUrl(const std::string& url) {
    // No separator is put in between, so `url` has to bring its own trailing slash. getResUrl
    // returns the address with this suffix included.
    Setting::SERVER_RESOURCE_ADDR = url + "Android/";
}

std::optional<std::string> LuaHelper::getResUrl() {
    if (Setting::SERVER_RESOURCE_ADDR.empty()) return std::nullopt;
    return Setting::SERVER_RESOURCE_ADDR;
}

bool LuaHelper::RayFunction(const engine::Ray& ray, engine::RaycastHit& hit, int length, int layer) {
    // Physics takes a bit mask, not a layer number: layer 8 becomes 256. The shift is unsigned so
    // that layer 31 does not overflow a signed int.
    return engine::Physics::Raycast(ray, hit, static_cast<float>(length),
                                    static_cast<int>(1u << (layer & 31)));
}
