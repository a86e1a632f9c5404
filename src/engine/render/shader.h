#pragma once
// A shader names how a material draws. The drawing path knows a few kinds; every shader draws its
// material's main texture tinted by its colour, the kinds differ in blending.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class Shader : public Object {
  public:
    enum class Blend { Alpha = 0, Additive = 1, Opaque = 2 };
    Shader(std::string name, Blend blend);

    // The shader of that name; null for a name the drawing path does not know.
    static Ref<Shader> Find(std::string_view name);
    // The names Find knows.
    static const std::vector<std::string>& KnownNames();

    Blend blend() const { return blend_; }
    bool isSupported() const { return true; }

  private:
    Blend blend_;
};

}  // namespace engine
