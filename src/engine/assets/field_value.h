#pragma once
// A stored field value of a prefab component: the typed key/value data that content carries for fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ByteReader;
class ByteWriter;

struct FieldValue {
    enum class Kind : uint8_t {
        Null = 0,
        Bool = 1,
        Int = 2,
        Float = 3,
        String = 4,
        Vector2 = 5,
        Vector3 = 6,
        Vector4 = 7,    // also colours (r, g, b, a)
        AssetRef = 8,   // another asset, by asset path
        ObjectRef = 9,  // an object of the same prefab, by node index
        List = 10,
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0;
    std::string text;  // String, AssetRef
    std::array<float, 4> vector{};
    int node = -1;  // ObjectRef
    std::vector<FieldValue> list;

    static FieldValue Bool(bool v);
    static FieldValue Int(int64_t v);
    static FieldValue Float(double v);
    static FieldValue String(std::string v);
    static FieldValue Vec2(float x, float y);
    static FieldValue Vec3(float x, float y, float z);
    static FieldValue Vec4(float x, float y, float z, float w);
    static FieldValue Asset(std::string path);
    static FieldValue Object(int nodeIndex);
    static FieldValue List(std::vector<FieldValue> items);

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double AsNumber() const { return kind == Kind::Int ? static_cast<double>(integer) : number; }

    void Encode(ByteWriter& w) const;
    // Lists nest at most kMaxDepth deep.
    bool Decode(ByteReader& r, int depth = 0);
    static constexpr int kMaxDepth = 8;
    bool operator==(const FieldValue&) const = default;
};

}  // namespace engine
