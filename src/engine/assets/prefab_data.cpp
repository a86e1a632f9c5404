/*
 * Turns a prefab's object tree into a byte stream and back, and checks the rules the tree must
 * keep. Encode writes nodes, their components and the components' fields in one fixed order with a
 * count before each list, and Decode reads them in that same order, so a change to one needs the
 * matching change in the other. Decode passes what it read to Validate, which checks that parents
 * and references stay inside the tree. Encode does not validate, so it can write a tree that
 * Decode will refuse.
 */
#include "engine/assets/prefab_data.h"

#include <cmath>

#include "engine/bundle/byte_io.h"

namespace engine {

void PrefabData::Encode(ByteWriter& w) const {
    w.U32(static_cast<uint32_t>(nodes.size()));
    for (const auto& n : nodes) {
        w.Str(n.name);
        w.I32(n.parent);
        w.Bool(n.active);
        w.I32(n.layer);
        w.Str(n.tag);
        w.F32(n.localPosition.x), w.F32(n.localPosition.y), w.F32(n.localPosition.z);
        w.F32(n.localRotation.x), w.F32(n.localRotation.y), w.F32(n.localRotation.z),
            w.F32(n.localRotation.w);
        w.F32(n.localScale.x), w.F32(n.localScale.y), w.F32(n.localScale.z);
        w.U32(static_cast<uint32_t>(n.components.size()));
        for (const auto& c : n.components) {
            w.Str(c.type);
            w.U32(static_cast<uint32_t>(c.fields.size()));
            for (const auto& [key, value] : c.fields) {
                w.Str(key);
                value.Encode(w);
            }
        }
    }
}

bool PrefabData::Decode(ByteReader& r, std::string& error) {
    // Decoding replaces the whole tree. After a failure nodes can still hold a partly read tree,
    // which callers must not use.
    nodes.clear();
    uint32_t count = r.Count(58, kMaxNodes);
    nodes.resize(count);
    for (auto& n : nodes) {
        n.name = r.Str();
        n.parent = r.I32();
        n.active = r.Bool();
        n.layer = r.I32();
        n.tag = r.Str();
        n.localPosition.x = r.F32(), n.localPosition.y = r.F32(), n.localPosition.z = r.F32();
        n.localRotation.x = r.F32(), n.localRotation.y = r.F32(), n.localRotation.z = r.F32();
        n.localRotation.w = r.F32();
        n.localScale.x = r.F32(), n.localScale.y = r.F32(), n.localScale.z = r.F32();
        n.components.resize(r.Count(8, 4096));
        for (auto& c : n.components) {
            c.type = r.Str(1024);
            c.fields.resize(r.Count(5, 65536));
            for (auto& [key, value] : c.fields) {
                key = r.Str(1024);
                if (!value.Decode(r)) break;
            }
            // A break leaves one loop only, so the reader is tested again here and in the node
            // loop to stop those as well.
            if (!r.ok()) break;
        }
        if (!r.ok()) break;
    }
    if (!r.ok()) {
        error = "prefab: " + r.error();
        return false;
    }
    return Validate(error);
}

namespace {

// Searches nested lists to any depth. With 3 nodes a reference may name 0, 1 or 2, while -1 or 3
// fails; an empty list passes.
bool RefsInside(const FieldValue& v, size_t nodes) {
    if (v.kind == FieldValue::Kind::ObjectRef) return v.node >= 0 && static_cast<size_t>(v.node) < nodes;
    for (const auto& x : v.list)
        if (!RefsInside(x, nodes)) return false;
    return true;
}

}  // namespace

bool PrefabData::Validate(std::string& error) const {
    if (nodes.empty()) {
        error = "prefab has no objects";
        return false;
    }
    if (nodes.size() > kMaxNodes) {
        error = "prefab has too many objects";
        return false;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        // Requiring an earlier parent rules out cycles and lets one forward pass meet parents
        // before children: node 3 may name 0, 1 or 2, but not itself.
        bool parentOk = i == 0 ? n.parent == -1 : (n.parent >= 0 && static_cast<size_t>(n.parent) < i);
        if (!parentOk) {
            error = "prefab object " + std::to_string(i) + " has a bad parent " + std::to_string(n.parent);
            return false;
        }
        const float t[] = {n.localPosition.x, n.localPosition.y, n.localPosition.z, n.localRotation.x,
                           n.localRotation.y, n.localRotation.z, n.localRotation.w, n.localScale.x,
                           n.localScale.y,    n.localScale.z};
        for (float f : t)
            if (!std::isfinite(f)) {
                error = "prefab object " + std::to_string(i) + " has a non-finite transform";
                return false;
            }
        for (const auto& c : n.components)
            for (const auto& [key, value] : c.fields)
                if (!RefsInside(value, nodes.size())) {
                    error = "prefab field " + c.type + "." + key + " refers outside the prefab";
                    return false;
                }
    }
    return true;
}

}  // namespace engine
