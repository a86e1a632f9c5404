#pragma once
// A material: a shader name, a render queue and named properties (floats, colours, vectors, textures).
// Texture properties name their texture by asset path; a bundle resolves those it holds when it loads the
// material.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/color.h"
#include "engine/scene/object.h"

namespace engine {

class ByteReader;
class ByteWriter;

using Vector4f = std::array<float, 4>;

struct MaterialProperty {
    enum class Kind : uint8_t { Float = 1, Color = 2, Vector = 3, Texture = 4 };
    Kind kind = Kind::Float;
    float number = 0;
    Vector4f vector{};        // colour as r, g, b, a
    std::string texturePath;  // Texture kind
};

struct MaterialData {
    std::string shaderName;
    int renderQueue = -1;  // -1: the shader's own
    std::map<std::string, MaterialProperty> properties;

    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
};

class Material : public Object {
  public:
    explicit Material(std::string shaderName);
    explicit Material(MaterialData data);
    // A copy with the same shader, properties and textures (a new instance id).
    static Ref<Material> CreateCopy(const Material& source);

    const std::string& shaderName() const { return data_.shaderName; }
    void SetShaderName(std::string name) { data_.shaderName = std::move(name); }
    int renderQueue() const { return data_.renderQueue; }
    void SetRenderQueue(int q) { data_.renderQueue = q; }

    bool HasProperty(const std::string& name) const { return data_.properties.count(name) > 0; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, Color c);
    Vector4f GetVector(const std::string& name) const;
    void SetVector(const std::string& name, Vector4f v);
    Ref<Texture2D> GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, Ref<Texture2D> tex);
    // The asset path a texture property names (resolved or not).
    std::string GetTexturePath(const std::string& name) const;
    std::vector<std::string> GetPropertyNames() const;
    // "_MainTex" and "_Color", the properties the drawing path reads; the colour is white when unset.
    Ref<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Ref<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color::white(); }
    void SetMainColor(Color c) { SetColor("_Color", c); }
    const MaterialData& data() const { return data_; }

  private:
    MaterialData data_;
    std::map<std::string, Ref<Texture2D>> textures_;
};

}  // namespace engine
