/*
 * Keeps the overrides in one map per type, so a colour and a texture may share a name. The getters
 * return a fixed default for a missing name, which cannot be told from the same value stored on
 * purpose. Callers therefore ask the matching Has method first, as the frame renderer does for
 * "_Color" and "_MainTex".
 */
#pragma once
// Per-renderer overrides of material properties (colours, floats, textures) that leave the shared
// material untouched.
#include <map>
#include <string>

#include "engine/assets/texture2d.h"
#include "engine/math/color.h"

namespace engine {

class MaterialPropertyBlock {
  public:
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    // A null texture still counts as set: HasTexture is true, and the frame renderer then draws
    // meshes with its white texture instead of the material's.
    void SetTexture(const std::string& name, Ref<Texture2D> t) { textures_[name] = std::move(t); }
    Color GetColor(const std::string& name) const {
        auto it = colors_.find(name);
        return it == colors_.end() ? Color::clear() : it->second;
    }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    Ref<Texture2D> GetTexture(const std::string& name) const {
        auto it = textures_.find(name);
        return it == textures_.end() ? Ref<Texture2D>() : it->second;
    }
    bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }
    bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
    bool HasTexture(const std::string& name) const { return textures_.count(name) > 0; }
    bool isEmpty() const { return colors_.empty() && floats_.empty() && textures_.empty(); }
    void Clear() {
        colors_.clear();
        floats_.clear();
        textures_.clear();
    }

  private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Ref<Texture2D>> textures_;
};

}  // namespace engine
