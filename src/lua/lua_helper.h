#pragma once
// Small services the scripts call where direct access to engine objects would be clumsy: placement and
// orientation of scene objects, hierarchy, bits, MD5, platform facts and the resource server address.
// Operations on objects that do not exist do nothing and return an empty value. Angles in degrees. The
// operations that need Lua (types, reflection, bindings to Lua functions) are in the registration file.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

namespace engine {
struct Ray;
struct RaycastHit;
}  // namespace engine

class LuaHelper {
  public:
    using GO = engine::Ref<engine::GameObject>;
    using TR = engine::Ref<engine::Transform>;

    static void SetGameObjectPosition(const GO& go, float x, float y, float z, bool isLocal);
    // No existence check: a missing object is an error for the caller.
    static void SetLocalPosition(const GO& go, float x, float y, float z);
    static void SetGameObjectPositionByTarget(const GO& go, const GO& target, float offsetX, float offsetY,
                                              float offsetZ, bool isLocal);
    static void SetGameObjectPositionLerp(const GO& go, float sX, float sY, float sZ, float eX, float eY,
                                          float eZ, float t, bool isLocal);
    static void SetGameObjectScale(const GO& go, float x, float y, float z);
    static void SetGameObjectRotation(const GO& go, float x, float y, float z, bool isLocal);
    static void SetGameObjectRotationByTarget(const GO& go, const GO& target, float x, float y, float z,
                                              bool isLocal, bool withoutZ);
    static void SetGameObjectLookAtPos(const GO& go, float x, float y, float z, float axisX, float axisY,
                                       float axisZ);
    static void SetGameObjectLookAtTarget(const GO& go, const GO& target, float axisX, float axisY,
                                          float axisZ);
    static engine::Vector3 RotateVector3(engine::Vector3 source, engine::Vector3 axis, float angle);
    static engine::Vector3 ChangeRotation(float x, float y, float z, engine::Vector3 forward);

    static void SetGameObjectActive(const GO& go, bool isActive);
    static bool GetGameObjectActive(const GO& go);
    static void SetParent(const GO& go, const GO& parent);
    static void SetParent(const GO& go, const TR& parent);
    static void SetGameObjectName(const GO& go, const std::string& name);
    static std::optional<std::string> GetGameObjectName(const GO& go);
    static GO TransformFind(const GO& go, const std::string& path);
    static TR TransformFind(const TR& t, const std::string& path);
    static int GetChildCount(const GO& go);
    static GO GetChild(const GO& go, int index);

    static int32_t AddFlag(int32_t a, int32_t b) { return a | b; }
    static int32_t BitOr(int32_t a, int32_t b) { return a | b; }
    static int32_t RemoveFlag(int32_t a, int32_t b) { return a & ~b; }
    static bool HasFlag(int32_t a, int32_t b) { return (a & b) != 0; }
    static bool HasAllFlag(int32_t a, int32_t b) { return (b & ~a) == 0; }
    static int32_t BitAnd(int32_t a, int32_t b) { return a & b; }
    static int32_t BitLShift(int32_t a, int32_t lowBit);
    static int32_t BitRShift(int32_t a, int32_t lowBit);
    static std::string ReplaceString(const std::string& src, const std::string& find,
                                     const std::string& replace);
    static std::string MD5(const std::string& source);

    // Merges the skinned parts under `playerClone` into one skinned mesh on it (one sub-mesh, one
    // material, an atlas of at most 256 x 256), bones rebound by name from `allTransforms`, parts hidden.
    // An eighth part with a renderer fails (std::out_of_range) before anything changes.
    static void OnCombine(const GO& playerClone, const std::map<std::string, TR>& allTransforms);

    static bool IsOnMobile() { return true; }
    static bool IsTouch();
    static int GetPlatform();
    static std::string getPlatform() { return "android"; }
    static void setResUrl(const std::string& url);
    static std::optional<std::string> getResUrl();
    // The physics ray up to `length` against the single layer `layer` (the shift count taken modulo 32);
    // `hit` is filled either way (empty for no hit).
    static bool RayFunction(const engine::Ray& ray, engine::RaycastHit& hit, int length, int layer);
};
