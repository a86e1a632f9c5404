#pragma once
// A prefab as data: a tree of objects (node 0 is the root, every other node names an earlier parent), each
// with its transform, flags and components; a component is a type name and its stored field values.
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/field_value.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

struct PrefabComponentData {
    std::string type;
    std::vector<std::pair<std::string, FieldValue>> fields;
};

struct PrefabNode {
    std::string name;
    int parent = -1;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
    std::vector<PrefabComponentData> components;
};

struct PrefabData {
    std::vector<PrefabNode> nodes;

    static constexpr size_t kMaxNodes = 100000;
    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
    // One root first, parents before children, object references inside the tree.
    bool Validate(std::string& error) const;
};

}  // namespace engine
