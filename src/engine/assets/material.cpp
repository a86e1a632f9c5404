/*
 * Keeps a material's named, typed properties and converts them to and from a binary form. Two maps
 * work together: the property map holds kinds, values and texture paths and is what gets encoded,
 * while textures_ holds the live texture references by the same names. Getters return a neutral
 * value when a name is absent or has another kind. Property setters do nothing once the object is
 * destroyed.
 */
#include "engine/assets/material.h"

#include "engine/bundle/byte_io.h"

namespace engine {

Material::Material(std::string shaderName) {
    data_.shaderName = std::move(shaderName);
}
Material::Material(MaterialData data) : data_(std::move(data)) {}

// The property map is copied, but the textures themselves are shared. Later setter calls on the
// copy leave the source's maps alone.
Ref<Material> Material::CreateCopy(const Material& source) {
    auto m = std::make_shared<Material>(source.data_);
    m->textures_ = source.textures_;
    m->SetName(source.name());
    return Ref<Material>(std::move(m));
}

// A property of another kind reads as 0, the same as a missing one, so use HasProperty to tell a
// missing name from a stored 0.
float Material::GetFloat(const std::string& name) const {
    auto it = data_.properties.find(name);
    return it != data_.properties.end() && it->second.kind == MaterialProperty::Kind::Float
               ? it->second.number
               : 0;
}

void Material::SetFloat(const std::string& name, float v) {
    if (IsDestroyed()) return;
    auto& p = data_.properties[name];
    // Resets the whole entry, so a change of kind leaves no old vector or texture path behind.
    p = MaterialProperty{};
    p.kind = MaterialProperty::Kind::Float;
    p.number = v;
}

Color Material::GetColor(const std::string& name) const {
    auto it = data_.properties.find(name);
    // Only the Color kind counts: a property stored with SetVector reads here as transparent
    // black, whereas GetVector accepts both kinds.
    if (it == data_.properties.end() || it->second.kind != MaterialProperty::Kind::Color)
        return Color(0, 0, 0, 0);
    const auto& v = it->second.vector;
    return {v[0], v[1], v[2], v[3]};
}

void Material::SetColor(const std::string& name, Color c) {
    if (IsDestroyed()) return;
    auto& p = data_.properties[name];
    p = MaterialProperty{};
    p.kind = MaterialProperty::Kind::Color;
    p.vector = {c.r, c.g, c.b, c.a};
}

Vector4f Material::GetVector(const std::string& name) const {
    auto it = data_.properties.find(name);
    if (it == data_.properties.end()) return {};
    auto k = it->second.kind;
    return k == MaterialProperty::Kind::Vector || k == MaterialProperty::Kind::Color ? it->second.vector
                                                                                     : Vector4f{};
}

void Material::SetVector(const std::string& name, Vector4f v) {
    if (IsDestroyed()) return;
    auto& p = data_.properties[name];
    p = MaterialProperty{};
    p.kind = MaterialProperty::Kind::Vector;
    p.vector = v;
}

// Looks only at the live references, so a property that has a path but no resolved texture gives
// an empty Ref.
Ref<Texture2D> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Ref<Texture2D>() : it->second;
}

void Material::SetTexture(const std::string& name, Ref<Texture2D> tex) {
    if (IsDestroyed()) return;
    auto& p = data_.properties[name];
    // An entry that is already a texture keeps its texturePath, so GetTexturePath still gives the
    // stored path after a new texture is assigned.
    if (p.kind != MaterialProperty::Kind::Texture) {
        p = MaterialProperty{};
        p.kind = MaterialProperty::Kind::Texture;
    }
    textures_[name] = std::move(tex);
}

std::string Material::GetTexturePath(const std::string& name) const {
    auto it = data_.properties.find(name);
    return it != data_.properties.end() && it->second.kind == MaterialProperty::Kind::Texture
               ? it->second.texturePath
               : std::string();
}

// Names come out in the map's sorted order, not in the order they were set.
std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : data_.properties) out.push_back(k);
    return out;
}

// The value's layout depends on the kind byte before it, so Decode must mirror this order. Live
// textures are not written, only their paths.
void MaterialData::Encode(ByteWriter& w) const {
    w.Str(shaderName);
    w.I32(renderQueue);
    w.U32(static_cast<uint32_t>(properties.size()));
    for (const auto& [name, p] : properties) {  // map order: deterministic
        w.Str(name);
        w.U8(static_cast<uint8_t>(p.kind));
        switch (p.kind) {
            case MaterialProperty::Kind::Float:
                w.F32(p.number);
                break;
            case MaterialProperty::Kind::Color:
            case MaterialProperty::Kind::Vector:
                for (float f : p.vector) w.F32(f);
                break;
            case MaterialProperty::Kind::Texture:
                w.Str(p.texturePath);
                break;
        }
    }
}

// Stops at the first failed read and reports the reader's message with a prefix. Shader name,
// queue and the properties read so far stay changed on failure.
bool MaterialData::Decode(ByteReader& r, std::string& error) {
    shaderName = r.Str();
    renderQueue = r.I32();
    uint32_t n = r.Count(9);
    properties.clear();
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        std::string name = r.Str();
        MaterialProperty p;
        uint8_t kind = r.U8();
        // The enumerators run from 1 to 4, so 0 is refused too. The check must precede the cast,
        // as the final else below treats whatever is left as four floats.
        if (kind < 1 || kind > 4) {
            r.Fail("bad material property kind");
            break;
        }
        p.kind = static_cast<MaterialProperty::Kind>(kind);
        if (p.kind == MaterialProperty::Kind::Float)
            p.number = r.F32();
        else if (p.kind == MaterialProperty::Kind::Texture)
            p.texturePath = r.Str();
        else
            for (float& f : p.vector) f = r.F32();
        // Tests the reader first, so a name from a failed read is not inserted or reported as a
        // repeat. emplace keeps the first entry of a name, and a second one fails the decode.
        if (r.ok() && !properties.emplace(std::move(name), std::move(p)).second)
            r.Fail("material property repeated");
    }
    if (!r.ok()) error = "material: " + r.error();
    return r.ok();
}

}  // namespace engine
