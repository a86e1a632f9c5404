// The UI over the world: world-space canvases through the main camera first, then the screen-space ones;
// canvases by sorting order, graphics in hierarchy order, clipped by RectMask2D and by scroll views'
// viewports.
#include <algorithm>
#include <optional>

#include "engine/render/render_internal.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine::render_internal {

namespace {

struct UiPass {
    TextureCache& textures;
    TextCache& text;
    Batch& batch;
    int width, height, frame;
    FrameStats& stats;
    std::optional<SDL_Rect> current;  // the clip handed to SDL
    VertexHelper vh;
    const View* view = nullptr;  // set while a world-space canvas draws: its units are the world's

    SDL_FPoint ToFrame(Vector3 p) const {
        if (view) {
            Vector2 f = view->ToFrame(p);
            return {f.x, f.y};
        }
        return {p.x, static_cast<float>(height) - p.y};
    }

    // A rectangle of the canvas's space in frame pixels: left, top, right, bottom.
    struct FrameBox {
        float x0, y0, x1, y1;
    };
    FrameBox Box(const Rect& r) const {
        SDL_FPoint a = ToFrame({r.xMin(), r.yMax(), 0}), b = ToFrame({r.xMax(), r.yMin(), 0});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    SDL_Rect FrameRect(const Rect& r) const {
        FrameBox b = Box(r);
        int x0 = static_cast<int>(std::floor(b.x0)), x1 = static_cast<int>(std::ceil(b.x1));
        int y0 = static_cast<int>(std::floor(b.y0)), y1 = static_cast<int>(std::ceil(b.y1));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    void Clip(const std::optional<SDL_Rect>& clip) {
        bool same = clip.has_value() == current.has_value() &&
                    (!clip || (clip->x == current->x && clip->y == current->y && clip->w == current->w &&
                               clip->h == current->h));
        if (same) return;
        current = clip;
        // An empty clip would mean "no clip" to SDL: keep one pixel outside the frame instead.
        SDL_Rect none{-2, -2, 1, 1};
        batch.SetClip(clip ? (clip->w > 0 && clip->h > 0 ? &*clip : &none) : nullptr);
    }

    // Does this object clip what lies below it?
    static bool Clips(GameObject* go) {
        for (const auto& c : go->components()) {
            if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && m->isActiveAndEnabled()) return true;
            if (auto* s = dynamic_cast<ScrollRect*>(c.get()); s && s->isActiveAndEnabled() && !s->viewport)
                return true;
        }
        Transform* p = go->transformPtr()->parentPtr();
        if (!p) return false;
        for (const auto& c : p->gameObjectPtr()->components())
            if (auto* s = dynamic_cast<ScrollRect*>(c.get());
                s && s->isActiveAndEnabled() && s->viewport && s->viewport->gameObjectPtr() == go)
                return true;
        return false;
    }

    void DrawImage(Image& img) {
        img.GetMesh(vh);
        if (vh.vertices().empty()) return;
        SDL_Texture* t = textures.white();
        Rect uvRect(0, 0, 1, 1);
        if (auto tex = img.sprite ? img.sprite->texture() : Ref<Texture2D>()) {
            if (SDL_Texture* st = textures.Get(*tex, frame)) {
                t = st;
                Rect r = img.sprite->textureRect();
                float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
                uvRect = Rect(r.x / tw, r.y / th, r.width / tw, r.height / th);
            }
        }
        Transform* tr = img.gameObjectPtr()->transformPtr();
        // A filled image shows the left fillAmount of itself (a progress bar).
        float fill = img.type == Image::Type::Filled ? std::clamp(img.fillAmount, 0.0f, 1.0f) : 1.0f;
        float left = vh.vertices().front().position.x;
        for (const auto& u : vh.vertices()) left = std::min(left, u.position.x);
        std::vector<SDL_Vertex> v;
        v.reserve(vh.vertices().size());
        for (const auto& u : vh.vertices()) {
            Vector3 pos = u.position;
            pos.x = left + (pos.x - left) * fill;
            float ux = u.uv0.x * fill;
            SDL_FPoint uv{uvRect.x + ux * uvRect.width, uvRect.y + u.uv0.y * uvRect.height};
            v.push_back({ToFrame(tr->TransformPoint(pos)),
                         SDL_Color{u.color.r, u.color.g, u.color.b, u.color.a}, uv});
        }
        batch.Add(t, v.data(), static_cast<int>(v.size()), vh.indices().data(),
                  static_cast<int>(vh.indices().size()));
        ++stats.graphics;
    }

    // Rich-text tags (<b>, <color=...>, </size>) are not drawn.
    static std::string Plain(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '<') {
                size_t end = s.find('>', i);
                std::string tag = end == std::string::npos ? "" : s.substr(i + 1, end - i - 1);
                std::string name = tag.substr(tag[0] == '/' ? 1 : 0);
                name = name.substr(0, name.find('='));
                if (name == "b" || name == "i" || name == "color" || name == "size" || name == "material") {
                    i = end;
                    continue;
                }
            }
            out += s[i];
        }
        return out;
    }

    // Where a text's line sits: its texture (null when nothing to draw) and its top-left frame corner.
    struct Placed {
        TextCache::Line line;
        float x = 0, y = 0;  // frame coordinates of the top-left corner
        int px = 0;          // font size in frame pixels
    };
    Placed Place(Text& txt, const std::string& s) {
        Placed out;
        auto rt = txt.rectTransform();
        if (!rt) return out;
        FrameBox box = Box(rt->worldRect());
        float scale = 1;
        if (view) {
            // Canvas units to frame pixels, through the canvas's own scale and the camera.
            float local = rt->rect().height;
            scale = std::abs(local) > 1e-6f ? (box.y1 - box.y0) / std::abs(local) : 0;
        } else if (auto canvas = txt.canvas()) {
            scale = canvas->scaleFactor();
        }
        out.px = static_cast<int>(std::lround(txt.fontSize * scale));
        int a = static_cast<int>(txt.alignment);
        int h = a % 3, vert = a / 3;  // columns left/centre/right, rows upper/middle/lower
        if (!s.empty() && out.px > 0)
            out.line = text.Get(txt.supportRichText ? Plain(s) : s, out.px,
                                txt.horizontalOverflow == HorizontalWrapMode::Overflow
                                    ? 0
                                    : static_cast<int>(std::max(1.0f, box.x1 - box.x0)),
                                h, frame);
        // An empty line still has a place (the caret stands there) one font size high.
        int w = out.line.texture ? out.line.width : 0, lh = out.line.texture ? out.line.height : out.px;
        float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
        out.x = h == 0 ? box.x0 : (h == 1 ? cx - w / 2.0f : box.x1 - w);
        out.y = vert == 0 ? box.y0 : (vert == 1 ? cy - lh / 2.0f : box.y1 - lh);
        out.line.width = w;
        out.line.height = lh;
        return out;
    }

    void DrawText(Text& txt) {
        if (txt.text().empty()) return;
        Placed p = Place(txt, txt.text());
        if (!p.line.texture) return;
        float x = p.x, y = p.y, x1 = x + p.line.width, y1 = y + p.line.height;
        SDL_FPoint q[4] = {{x, y1}, {x1, y1}, {x1, y}, {x, y}};
        SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        batch.Quad(p.line.texture, q, uv, ToSdl(txt.color));
        ++stats.graphics;
    }

    // A focused input field's caret: a bar of the line's height just after its text.
    void DrawCaret(InputField& field) {
        auto txt = field.textComponent;
        if (!txt || txt->IsDestroyed() || !txt->isActiveAndEnabled() || !field.caretVisible()) return;
        Placed p = Place(*txt, txt->text());
        if (!txt->rectTransform()) return;
        float x = p.x + p.line.width, y = p.y, x1 = x + static_cast<float>(std::max(field.caretWidth, 1)),
              y1 = y + p.line.height;
        SDL_FPoint q[4] = {{x, y1}, {x1, y1}, {x1, y}, {x, y}};
        SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        batch.Quad(textures.white(), q, uv, ToSdl(field.caretColor));
        ++stats.graphics;
    }

    void Walk(GameObject* go, std::optional<SDL_Rect> clip) {
        if (go->IsDestroyed() || !go->activeInHierarchy()) return;
        Clip(clip);
        for (const auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            if (auto* t = dynamic_cast<Text*>(g))
                DrawText(*t);
            else if (auto* i = dynamic_cast<Image*>(g))
                DrawImage(*i);
        }
        if (Clips(go))
            if (auto rt = go->GetComponent<RectTransform>()) {
                SDL_Rect mine = FrameRect(rt->worldRect());
                if (clip) {
                    SDL_Rect both;
                    if (!SDL_IntersectRect(&mine, &*clip, &both)) both = {0, 0, 0, 0};
                    clip = both;
                } else {
                    clip = mine;
                }
            }
        for (Transform* child : go->transformPtr()->children()) Walk(child->gameObjectPtr(), clip);
        // Over the field's own text, which is one of its children.
        for (const auto& c : go->components())
            if (auto* f = dynamic_cast<InputField*>(c.get())) {
                Clip(clip);
                DrawCaret(*f);
            }
    }
};

}  // namespace

void DrawUi(World& world, const View& view, TextureCache& textures, TextCache& text, Batch& batch, int width,
            int height, int frame, FrameStats& stats) {
    std::vector<Ref<Canvas>> worldRoots, screenRoots;
    for (auto& c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            (c->renderMode == RenderMode::WorldSpace ? worldRoots : screenRoots).push_back(c);
    auto byOrder = [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        return a->sortingOrder < b->sortingOrder;
    };
    std::stable_sort(worldRoots.begin(), worldRoots.end(), byOrder);
    std::stable_sort(screenRoots.begin(), screenRoots.end(), byOrder);
    UiPass pass{textures, text, batch, width, height, frame, stats, std::nullopt, {}};
    pass.view = &view;
    for (auto& c : worldRoots) pass.Walk(c->gameObjectPtr(), std::nullopt);
    pass.view = nullptr;
    for (auto& c : screenRoots) pass.Walk(c->gameObjectPtr(), std::nullopt);
    pass.Clip(std::nullopt);
}

}  // namespace engine::render_internal
