/*
 * Recolours a text's vertices by their position between the two ends of the mesh. SetColor stores
 * the colours and marks the vertices dirty, so the new colours appear when ModifyMesh next runs.
 * The horizontal effect rewrites the triangle stream, while the vertical one edits the indexed
 * vertices in place.
 */
#include "ui/effects/gradient_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "ui/effects/html_color.h"

namespace {

engine::Color32 Parse(const std::string& s) {
    return ParseHtmlColor(s).value_or(engine::Color32(0, 0, 0, 0));
}

// (v - lo) / (hi - lo) in 0..1; an empty range gives 0.
float Fraction(float v, float lo, float hi) {
    float span = hi - lo;
    // Written as a negation so that a NaN span also gives 0 instead of reaching the division.
    if (!(span > 0)) return 0;
    return std::clamp((v - lo) / span, 0.0f, 1.0f);
}

uint8_t AlphaOf(const engine::Ref<engine::Text>& txt) {
    // The fraction is cut, not rounded: an alpha of 0.5 gives 127.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(txt->color.a * 255), 0, 255));
}

}  // namespace

void GradientTextH::SetColor(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    if (l) leftColor = Parse(*l);
    if (r) rightColor = Parse(*r);
    if (auto g = graphic()) g->SetVerticesDirty();
}

void GradientTextH::OnEnable() {
    BaseMeshEffect::OnEnable();
    // The flag is read only here, so a change to it takes effect at the next enable.
    if (animationAlpha) txt = GetComponent<engine::Text>();
}

void GradientTextH::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    std::vector<engine::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    engine::Debug::Log(std::to_string(stream.size()));
    float lo = 0, hi = 0;  // the range always holds x = 0
    // With x running from 10 to 60 the range is 0 to 60, so the leftmost vertex already starts a
    // sixth of the way to rightColor.
    for (const auto& v : stream) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    if (txt) leftColor.a = rightColor.a = AlphaOf(txt);
    for (auto& v : stream) v.color = LerpColor32(leftColor, rightColor, Fraction(v.position.x, lo, hi));
    vh.AddUIVertexTriangleStream(stream);
}

void GradientTextV::SetColor(const std::optional<std::string>& t, const std::optional<std::string>& b) {
    if (t) topColor = Parse(*t);
    if (b) bottomColor = Parse(*b);
    if (auto g = graphic()) g->SetVerticesDirty();
}

void GradientTextV::OnEnable() {
    BaseMeshEffect::OnEnable();
    if (animationAlpha) txt = GetComponent<engine::Text>();
}

void GradientTextV::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
    std::vector<engine::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    if (stream.empty()) return;
    // Starts from a real vertex, so the range is the text's own height and need not contain 0.
    float lo = stream.front().position.y, hi = lo;
    for (const auto& v : stream) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    if (txt) topColor.a = bottomColor.a = AlphaOf(txt);
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        // Bottom comes first because y grows upwards: the lowest vertex has fraction 0.
        v.color = LerpColor32(bottomColor, topColor, Fraction(v.position.y, lo, hi));
        vh.SetUIVertex(v, i);
    }
}
