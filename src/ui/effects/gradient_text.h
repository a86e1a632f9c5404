#pragma once
// Two mesh effects colouring a text with a two-colour gradient: horizontal (left to right, over a range
// that always contains x = 0) and vertical (bottom to top). With animationAlpha, both colours take the
// text colour's alpha, so fading the text fades the gradient.
#include <optional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class GradientTextH : public engine::BaseMeshEffect {
  public:
    engine::Color32 leftColor{0, 0, 0, 255};
    engine::Color32 rightColor{0, 0, 0, 255};
    bool animationAlpha = false;
    engine::Ref<engine::Text> txt;

    // Each text that is given is parsed as an HTML colour ((0, 0, 0, 0) when it does not parse).
    void SetColor(const std::optional<std::string>& myleftColor,
                  const std::optional<std::string>& myrightColor);
    void ModifyMesh(engine::VertexHelper& vh) override;
    void OnEnable() override;
};

class GradientTextV : public engine::BaseMeshEffect {
  public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
    bool animationAlpha = false;
    engine::Ref<engine::Text> txt;

    void SetColor(const std::optional<std::string>& mytopColor,
                  const std::optional<std::string>& mybottomColor);
    void ModifyMesh(engine::VertexHelper& vh) override;
    void OnEnable() override;
};
