/*
 * Builds the tweens of colours, alphas, sizes, volumes, anchored positions and text, along with
 * the free-form To and the After timer. Most go through Make, which wraps a getter and a setter so
 * that they reach the object through a weak pointer, and which packs the value into the first
 * `dims` of four floats; ColorOf and AlphaOf add the conversion from and to Color. TextTo works
 * differently: it has a progress writer that composes the string anew on each write from the
 * decoded old and new texts. The builders return null when there is no current manager.
 */
#include <cstdint>

#include "engine/assets/material.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/tweening/shortcuts.h"
#include "kit/tweening/tween_manager.h"

namespace kit::tweening {

namespace {

using engine::Color;
using Values = Tweener::Values;

// A tweener of `dims` values of a live object: get/set see the object while it exists.
template <class T, class Get, class Set>
TweenerPtr Make(const Ref<T>& obj, int dims, Get get, Set set, const Values& end, float duration) {
    TweenManager* m = TweenManager::Current();
    if (!m || !obj) return nullptr;
    auto tw = m->NewTweener();
    tw->SetTarget(obj);
    // A weak pointer, so the tween does not prolong the object's life. Once the object is gone the
    // getter gives zeros and the setter does nothing.
    std::weak_ptr<T> w = obj.shared();
    tw->Setup(
        dims,
        [w, get] {
            auto s = w.lock();
            return s && !s->IsDestroyed() ? get(*s) : Values{};
        },
        [w, set](const Values& v) {
            auto s = w.lock();
            if (s && !s->IsDestroyed()) set(*s, v);
        },
        end, duration);
    return tw;
}

Values C(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color C(const Values& v) {
    return {v[0], v[1], v[2], v[3]};
}

// A whole colour, or its alpha alone, of any object with a colour.
template <class T, class Get, class Set>
TweenerPtr ColorOf(const Ref<T>& obj, Get get, Set set, Color to, float duration) {
    // Drives all four channels, alpha included. Running a colour tween and a fade on the same
    // object makes both write alpha, and the later write of the frame wins.
    return Make(
        obj, 4, [get](T& s) { return C(get(s)); }, [set](T& s, const Values& v) { set(s, C(v)); }, C(to),
        duration);
}
template <class T, class Get, class Set>
TweenerPtr AlphaOf(const Ref<T>& obj, Get get, Set set, float alpha, float duration) {
    return Make(
        obj, 1,
        [get](T& s) {
            return Values{get(s).a, 0, 0, 0};
        },
        [get, set](T& s, const Values& v) {
            // The colour is read afresh on each write and only its alpha replaced, so changes made
            // to red, green and blue while the fade runs are kept.
            Color c = get(s);
            c.a = v[0];
            set(s, c);
        },
        Values{alpha, 0, 0, 0}, duration);
}

// UTF-8 to code points, so that TextTo counts characters and not bytes. Continuation bytes are
// masked but not checked; a stray or invalid lead byte becomes a character of its own value, and a
// sequence cut off by the end of the string gives the bits read so far.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte tell the length: 110 means two bytes, 1110 three, 11110
        // four.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Drops the length bits, leaving 5, 4 or 3 bits of the lead. For the bytes C3 A9 that is
        // 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) break;
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The reverse of Decode: the size of the code point picks one to four bytes, each after the first
// carrying six bits. U+20AC becomes E2 82 AC.
std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// An empty set means no scrambling: TextTo then shows the old text in the places not yet written.
// That is the result for modes not listed here, and for Custom without characters.
std::u32string ScrambleSet(ScrambleMode mode, const std::string& custom) {
    switch (mode) {
        case ScrambleMode::All:
            return U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        case ScrambleMode::Uppercase:
            return U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase:
            return U"abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Numerals:
            return U"0123456789";
        case ScrambleMode::Custom:
            return Decode(custom);
        default:
            return {};
    }
}

}  // namespace

// Having no target, this tween is not ended by the destruction of anything. Whatever the getter
// and setter capture has to outlive it, or they have to check for themselves.
TweenerPtr To(int dims, Tweener::Getter get, Tweener::Setter set, const Values& end, float duration) {
    TweenManager* m = TweenManager::Current();
    if (!m) return nullptr;
    auto tw = m->NewTweener();
    tw->Setup(dims, std::move(get), std::move(set), end, duration);
    return tw;
}

// One dummy value is tweened from zero to zero, so only the duration counts. `done` sits in
// onComplete: assigning onComplete on the returned tween replaces it.
TweenerPtr After(float seconds, TweenCallback done) {
    auto tw = To(
        1, [] { return Values{}; }, [](const Values&) {}, Values{}, seconds);
    if (tw) tw->onComplete = std::move(done);
    return tw;
}

TweenerPtr ColorTo(const Ref<engine::Graphic>& g, Color to, float duration) {
    return ColorOf(
        g, [](engine::Graphic& s) { return s.color; }, [](engine::Graphic& s, Color c) { s.color = c; }, to,
        duration);
}
TweenerPtr FadeTo(const Ref<engine::Graphic>& g, float alpha, float duration) {
    return AlphaOf(
        g, [](engine::Graphic& s) { return s.color; }, [](engine::Graphic& s, Color c) { s.color = c; },
        alpha, duration);
}
TweenerPtr ColorTo(const Ref<engine::SpriteRenderer>& r, Color to, float duration) {
    return ColorOf(
        r, [](engine::SpriteRenderer& s) { return s.color; },
        [](engine::SpriteRenderer& s, Color c) { s.color = c; }, to, duration);
}
TweenerPtr FadeTo(const Ref<engine::SpriteRenderer>& r, float alpha, float duration) {
    return AlphaOf(
        r, [](engine::SpriteRenderer& s) { return s.color; },
        [](engine::SpriteRenderer& s, Color c) { s.color = c; }, alpha, duration);
}
TweenerPtr ColorTo(const Ref<engine::Material>& m, Color to, float duration, const std::string& property) {
    // A material without the property is taken as white, which gives the tween a defined start.
    auto get = [property](engine::Material& s) {
        return s.HasProperty(property) ? s.GetColor(property) : Color::white();
    };
    return ColorOf(
        m, get, [property](engine::Material& s, Color c) { s.SetColor(property, c); }, to, duration);
}
// While the property is absent the fade writes white with the new alpha, since each write begins
// with this getter.
TweenerPtr FadeTo(const Ref<engine::Material>& m, float alpha, float duration, const std::string& property) {
    auto get = [property](engine::Material& s) {
        return s.HasProperty(property) ? s.GetColor(property) : Color::white();
    };
    return AlphaOf(
        m, get, [property](engine::Material& s, Color c) { s.SetColor(property, c); }, alpha, duration);
}

TweenerPtr OrthoSize(const Ref<engine::Camera>& c, float to, float duration) {
    return Make(
        c, 1,
        [](engine::Camera& s) {
            return Values{s.orthographicSize, 0, 0, 0};
        },
        [](engine::Camera& s, const Values& v) { s.orthographicSize = v[0]; }, Values{to, 0, 0, 0}, duration);
}

TweenerPtr Volume(const Ref<engine::AudioSource>& a, float to, float duration) {
    return Make(
        a, 1,
        [](engine::AudioSource& s) {
            return Values{s.volume, 0, 0, 0};
        },
        [](engine::AudioSource& s, const Values& v) { s.volume = std::clamp(v[0], 0.0f, 1.0f); },
        Values{to, 0, 0, 0}, duration);
}

TweenerPtr AnchorPos(const Ref<engine::RectTransform>& r, engine::Vector2 to, float duration, bool snapping) {
    auto tw = Make(
        r, 2,
        [](engine::RectTransform& s) {
            auto p = s.anchoredPosition();
            return Values{p.x, p.y, 0, 0};
        },
        [](engine::RectTransform& s, const Values& v) {
            s.SetAnchoredPosition({v[0], v[1]});
        },
        Values{to.x, to.y, 0, 0}, duration);
    // Set on the tweener after it is built, and therefore only when there is one.
    if (tw) tw->snapping = snapping;
    return tw;
}

TweenerPtr TextTo(const Ref<engine::Text>& t, const std::string& to, float duration, ScrambleMode mode,
                  const std::string& chars) {
    TweenManager* m = TweenManager::Current();
    if (!m || !t) return nullptr;
    auto tw = m->NewTweener();
    tw->SetTarget(t);
    std::weak_ptr<engine::Text> w = t.shared();
    // The old text is read when the tween starts, not here, so a text set in between is the one
    // written over.
    auto from = std::make_shared<std::u32string>();
    const std::u32string target = Decode(to);
    const std::u32string scramble = ScrambleSet(mode, chars);
    // Shared because the writer is a const lambda and could not change a captured number. The
    // state moves on with each scrambled character, so the letters differ from one write to the
    // next.
    auto seed = std::make_shared<uint32_t>(m->NextSeed());
    tw->SetupProgress(
        [w, from, target, scramble, seed](float e, int) {
            auto s = w.lock();
            if (!s || s->IsDestroyed()) return;
            // A hair over the product: frame times summed in floats fall just short of whole steps.
            size_t shown =
                static_cast<size_t>(std::clamp(e, 0.0f, 1.0f) * static_cast<float>(target.size()) + 1e-3f);
            // Takes the exact count at the end, whatever the float product came to.
            if (e >= 1) shown = target.size();
            std::u32string out = target.substr(0, shown);
            if (!scramble.empty()) {
                // The rest of the new text's length in changing characters.
                for (size_t i = shown; i < target.size(); ++i) {
                    *seed = *seed * 1664525u + 1013904223u;
                    // The low bits of such a generator repeat in short cycles, so they are shifted
                    // out before the remainder is taken.
                    out.push_back(scramble[(*seed >> 8) % scramble.size()]);
                }
            } else if (shown < from->size()) {
                out += from->substr(shown);
            }
            s->SetText(Encode(out));
        },
        duration,
        [w, from] {
            if (auto s = w.lock()) *from = Decode(s->text());
        });
    // A linear ease writes the characters at an even pace.
    tw->SetEase(Ease::Linear, kDefaultOvershoot, kDefaultPeriod);
    return tw;
}

}  // namespace kit::tweening
