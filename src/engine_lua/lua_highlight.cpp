// CS.Highlight.*: the highlight effect and its quality level, blur method and see-through enumerations.
#include "binding/binding.h"
#include "engine/render/renderer.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/highlight/highlight_effect.h"

namespace mrv::lua_engine {

namespace {

using kit::highlight::HighlightEffect;
namespace hl = kit::highlight;

// Makes the highlight effect usable from Lua, together with the three enumerations its settings
// use. The tables pair each enumeration value with its script name, and RegisterHighlight
// registers them before the class. A script changes the plain fields to set the look, then
// switches highlighted to start a fade. The effective properties, fadeLevel and isFading report
// what that fade makes of the settings at the moment.
constexpr binding::EnumName<hl::QualityLevel> kQuality[] = {{"Fastest", hl::QualityLevel::Fastest},
                                                            {"High", hl::QualityLevel::High},
                                                            {"Highest", hl::QualityLevel::Highest}};
// Names for the blurMethod field; a method added to BlurMethod needs a row here before scripts can
// choose it by name.
constexpr binding::EnumName<hl::BlurMethod> kBlur[] = {{"Gaussian", hl::BlurMethod::Gaussian},
                                                       {"Kawase", hl::BlurMethod::Kawase}};
// WhenHighlighted ties the see-through tint to the highlight, while the other two hold whatever
// its state. Scripts read the outcome from seesThrough rather than working it out from this
// setting.
constexpr binding::EnumName<hl::SeeThrough> kSeeThrough[] = {
    {"Never", hl::SeeThrough::Never},
    {"WhenHighlighted", hl::SeeThrough::WhenHighlighted},
    {"Always", hl::SeeThrough::Always}};

}  // namespace

// Called with the registry to fill; each member's Note follows it directly, so the two are easy to
// keep in step when a member is added or renamed.
void RegisterHighlight(binding::Registry& r) {
    // Quality matters beyond its own field: it caps the glow's blur passes, so blurPasses can be
    // lower than the glowPasses a script asked for.
    r.Enum<hl::QualityLevel>("Highlight.QualityLevel", kQuality);
    r.Enum<hl::BlurMethod>("Highlight.BlurMethod", kBlur);
    r.Enum<hl::SeeThrough>("Highlight.SeeThrough", kSeeThrough);
    // Assigning highlighted and calling SetHighlighted run the same function, so both start the
    // fade. The settings are bound as fields instead: a write stores the value and runs no setter.
    // The effective properties are for reading and combine a setting with fadeLevel; with glow on,
    // a glowAmount of 2 at fadeLevel 0.5 gives an effectiveGlowAmount of 1. rendererCount asks for
    // the renderer list at each read and narrows its size to int. Creatable and the Behaviour base
    // let scripts treat the effect like the engine's other behaviours.
    r.Class<HighlightEffect>("Highlight.HighlightEffect")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "Outline, glow, overlay and see-through of a renderer's object when highlighted, faded in and "
            "out on the game clock.")
        .Property("highlighted", &HighlightEffect::highlighted, &HighlightEffect::SetHighlighted)
        .Note("highlighted",
              "Whether the effect is on; setting it fades over fadeInDuration / fadeOutDuration.")
        .Method("SetHighlighted", &HighlightEffect::SetHighlighted)
        .Note("SetHighlighted", "Turns the effect on or off with its fade.", {"on"})
        .Field("outline", &HighlightEffect::outline)
        .Note("outline", "Whether an outline is drawn.")
        .Field("outlineColor", &HighlightEffect::outlineColor)
        .Note("outlineColor", "The outline's colour.")
        .Field("outlineWidth", &HighlightEffect::outlineWidth)
        .Note("outlineWidth", "The outline's thickness: 0.25 per frame pixel, at least one pixel.")
        .Field("glow", &HighlightEffect::glow)
        .Note("glow", "Whether a glow is drawn.")
        .Field("glowColor", &HighlightEffect::glowColor)
        .Note("glowColor", "The glow's colour.")
        .Field("glowAmount", &HighlightEffect::glowAmount)
        .Note("glowAmount", "The glow's strength, 0..5; at 2 its first ring has the glow colour's own alpha.")
        .Field("glowPasses", &HighlightEffect::glowPasses)
        .Note("glowPasses",
              "Blur passes of the glow (capped by the quality level): one ring of one pixel each, fading "
              "outwards.")
        .Field("overlay", &HighlightEffect::overlay)
        .Note("overlay", "0..1: how far the object is tinted with overlayColor.")
        .Field("overlayColor", &HighlightEffect::overlayColor)
        .Note("overlayColor", "The tint colour.")
        .Field("seeThrough", &HighlightEffect::seeThrough)
        .Note("seeThrough",
              "When the object shows through what is in front of it: a seeThroughColor tint over the whole "
              "world pass.")
        .Field("seeThroughColor", &HighlightEffect::seeThroughColor)
        .Note("seeThroughColor", "The colour it shows through with.")
        .Field("quality", &HighlightEffect::quality)
        .Note("quality", "The quality level.")
        .Field("blurMethod", &HighlightEffect::blurMethod)
        .Note("blurMethod", "How the glow is blurred.")
        .Field("fadeInDuration", &HighlightEffect::fadeInDuration)
        .Note("fadeInDuration", "Seconds to fade in (0: at once).")
        .Field("fadeOutDuration", &HighlightEffect::fadeOutDuration)
        .Note("fadeOutDuration", "Seconds to fade out (0: at once).")
        .Field("includeChildren", &HighlightEffect::includeChildren)
        .Note("includeChildren", "Whether renderers under the object are covered too.")
        .Property("fadeLevel", &HighlightEffect::fadeLevel)
        .Note("fadeLevel", "Where the fade stands: 0 off .. 1 full.")
        .Property("isFading", &HighlightEffect::isFading)
        .Note("isFading", "Whether a fade is under way.")
        .Property("effectiveOutlineColor", &HighlightEffect::EffectiveOutlineColor)
        .Note("effectiveOutlineColor", "The outline colour with the fade applied to its alpha.")
        .Property("effectiveGlowColor", &HighlightEffect::EffectiveGlowColor)
        .Note("effectiveGlowColor", "The glow colour with the fade applied to its alpha.")
        .Property("effectiveGlowAmount", &HighlightEffect::EffectiveGlowAmount)
        .Note("effectiveGlowAmount", "The glow amount times the fade (0 without glow).")
        .Property("effectiveOverlay", &HighlightEffect::EffectiveOverlay)
        .Note("effectiveOverlay", "The overlay amount times the fade.")
        .Property("seesThrough", &HighlightEffect::SeesThrough)
        .Note("seesThrough", "Whether the object shows through others now.")
        .Property("blurPasses", &HighlightEffect::BlurPasses)
        .Note("blurPasses", "The glow's blur passes at the quality level.")
        .Property("rendererCount",
                  [](const HighlightEffect& h) { return static_cast<int>(h.Renderers().size()); })
        .Note("rendererCount", "How many renderers the effect covers.");
}

}  // namespace mrv::lua_engine
