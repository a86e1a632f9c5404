/*
 * Builds tagged field values and converts them to and from a binary form. The kind decides which
 * member carries the value; the factories set that member and leave the others at their defaults.
 * Encode writes the kind byte and then the payload, and Decode reads them back in the same order.
 * Lists make both recurse, with Decode limiting the depth.
 */
#include "engine/assets/field_value.h"

#include "engine/bundle/byte_io.h"

namespace engine {

// Starts from a default value, as the other factories do, because the defaulted operator==
// compares all members, including those that the kind does not use.
FieldValue FieldValue::Bool(bool v) {
    FieldValue f;
    f.kind = Kind::Bool;
    f.boolean = v;
    return f;
}
FieldValue FieldValue::Int(int64_t v) {
    FieldValue f;
    f.kind = Kind::Int;
    f.integer = v;
    return f;
}
FieldValue FieldValue::Float(double v) {
    FieldValue f;
    f.kind = Kind::Float;
    f.number = v;
    return f;
}
FieldValue FieldValue::String(std::string v) {
    FieldValue f;
    f.kind = Kind::String;
    f.text = std::move(v);
    return f;
}
// Zeroes the two unused components, so equal Vector2 values also compare equal as whole arrays.
FieldValue FieldValue::Vec2(float x, float y) {
    FieldValue f;
    f.kind = Kind::Vector2;
    f.vector = {x, y, 0, 0};
    return f;
}
FieldValue FieldValue::Vec3(float x, float y, float z) {
    FieldValue f;
    f.kind = Kind::Vector3;
    f.vector = {x, y, z, 0};
    return f;
}
FieldValue FieldValue::Vec4(float x, float y, float z, float w) {
    FieldValue f;
    f.kind = Kind::Vector4;
    f.vector = {x, y, z, w};
    return f;
}
FieldValue FieldValue::Asset(std::string path) {
    FieldValue f;
    f.kind = Kind::AssetRef;
    f.text = std::move(path);
    return f;
}
FieldValue FieldValue::Object(int nodeIndex) {
    FieldValue f;
    f.kind = Kind::ObjectRef;
    f.node = nodeIndex;
    return f;
}
FieldValue FieldValue::List(std::vector<FieldValue> items) {
    FieldValue f;
    f.kind = Kind::List;
    f.list = std::move(items);
    return f;
}

// A new kind needs a case here and in Decode, and Decode's upper bound must cover it. Scalars use
// 64 bits, vector components 32.
void FieldValue::Encode(ByteWriter& w) const {
    w.U8(static_cast<uint8_t>(kind));
    switch (kind) {
        case Kind::Null:
            break;
        case Kind::Bool:
            w.Bool(boolean);
            break;
        case Kind::Int:
            w.I64(integer);
            break;
        case Kind::Float:
            w.F64(number);
            break;
        case Kind::String:
        case Kind::AssetRef:
            w.Str(text);
            break;
        case Kind::Vector2:
            w.F32(vector[0]), w.F32(vector[1]);
            break;
        case Kind::Vector3:
            w.F32(vector[0]), w.F32(vector[1]), w.F32(vector[2]);
            break;
        case Kind::Vector4:
            for (float f : vector) w.F32(f);
            break;
        case Kind::ObjectRef:
            w.I32(node);
            break;
        case Kind::List:
            w.U32(static_cast<uint32_t>(list.size()));
            for (const auto& v : list) v.Encode(w);
            break;
    }
}

// Clears the old value first, so nothing of it survives into the new kind. On failure the value
// may be partly filled and should not be used.
bool FieldValue::Decode(ByteReader& r, int depth) {
    *this = FieldValue{};
    uint8_t k = r.U8();
    if (!r.ok()) return false;
    // Checked before the cast, since a byte above List names no enumerator and would match no case
    // below.
    if (k > static_cast<uint8_t>(Kind::List)) {
        r.Fail("bad field kind " + std::to_string(k));
        return false;
    }
    kind = static_cast<Kind>(k);
    switch (kind) {
        case Kind::Null:
            break;
        case Kind::Bool:
            boolean = r.Bool();
            break;
        case Kind::Int:
            integer = r.I64();
            break;
        case Kind::Float:
            number = r.F64();
            break;
        case Kind::String:
        case Kind::AssetRef:
            text = r.Str();
            break;
        case Kind::Vector2:
            vector[0] = r.F32(), vector[1] = r.F32();
            break;
        case Kind::Vector3:
            vector[0] = r.F32(), vector[1] = r.F32(), vector[2] = r.F32();
            break;
        case Kind::Vector4:
            for (float& f : vector) f = r.F32();
            break;
        case Kind::ObjectRef:
            node = r.I32();
            break;
        case Kind::List: {
            // The outermost list has depth 0, so with a limit of 8 lists may sit at depths 0 to 7.
            // A list at depth 8 fails, though a plain value there is fine. This bounds the
            // recursion on nested input.
            if (depth >= kMaxDepth) {
                r.Fail("field lists nested too deep");
                return false;
            }
            // An item takes at least 1 byte, its kind; a Null item is just that.
            uint32_t n = r.Count(1);
            list.resize(n);
            for (auto& v : list)
                if (!v.Decode(r, depth + 1)) return false;
            break;
        }
    }
    // Reads in the cases above are not checked one by one; a failed one shows up here.
    return r.ok();
}

}  // namespace engine
