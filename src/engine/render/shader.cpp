/*
 * Maps shader names to blend modes through one constant table. Find builds a new Shader on each
 * hit, so two lookups of one name give separate objects, and KnownNames lists the names from the
 * same table, so a row added there reaches both.
 */
#include "engine/render/shader.h"

#include <memory>

namespace engine {
namespace {

struct Known {
    // Points at a string literal, which lets the whole table be constexpr.
    const char* name;
    Shader::Blend blend;
};
// The built-in shaders and those the platform libraries' materials use (the skeleton kit's tint shaders).
constexpr Known kKnown[] = {
    {"Sprites/Default", Shader::Blend::Alpha},
    {"Sprites/Diffuse", Shader::Blend::Alpha},
    {"UI/Default", Shader::Blend::Alpha},
    {"Unlit/Transparent", Shader::Blend::Alpha},
    {"Unlit/Texture", Shader::Blend::Opaque},
    {"Unlit/Color", Shader::Blend::Opaque},
    {"Standard", Shader::Blend::Opaque},
    {"Legacy Shaders/Particles/Additive", Shader::Blend::Additive},
    {"Particles/Additive", Shader::Blend::Additive},
    {"Skeleton/Default", Shader::Blend::Alpha},
    {"Skeleton/Tint", Shader::Blend::Alpha},
    {"Skeleton/Tint Black", Shader::Blend::Alpha},
};

}  // namespace

Shader::Shader(std::string name, Blend blend) : blend_(blend) {
    SetName(std::move(name));
}

// The comparison is exact, case included: "standard" does not find "Standard" and gives null.
Ref<Shader> Shader::Find(std::string_view name) {
    for (const auto& k : kKnown)
        if (name == k.name) return Ref<Shader>(std::make_shared<Shader>(k.name, k.blend));
    return {};
}

const std::vector<std::string>& Shader::KnownNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& k : kKnown) v.emplace_back(k.name);
        return v;
    }();
    return names;
}

}  // namespace engine
