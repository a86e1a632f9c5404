/*
 * Mirrors the widget tree into engine UI objects under one canvas. Sync walks down from the root:
 * SyncNode makes a widget's scene object on first sight, shows or hides it, places it, draws it by
 * its type and goes on to its children, passing down the combined alpha, gray state and content
 * offset. Scene objects, helper children and components are found again and updated on later
 * passes rather than rebuilt. Sprites for textures and ellipses come from static caches.
 */
#include "kit/ui_toolkit/ui_renderer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/texture2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/ui_toolkit/frame_clip.h"
#include "kit/ui_toolkit/game_object_holder.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/stage_input.h"
#include "kit/ui_toolkit/text_view.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {
namespace {

using engine::GameObject;
using engine::Ref;

// The weak pointer keeps the cache from holding a texture alive; Sync removes the entries whose
// texture is gone.
struct SpriteEntry {
    std::weak_ptr<TextureObject> texture;
    Ref<engine::Sprite> sprite;
};

std::map<const TextureObject*, SpriteEntry>& Sprites() {
    static std::map<const TextureObject*, SpriteEntry> s;
    return s;
}

Ref<engine::Sprite> SpriteOf(const std::shared_ptr<TextureObject>& tex) {
    if (!tex) return {};
    auto& e = Sprites()[tex.get()];
    // The map is keyed by address, and a new texture may get the address of a dead one. Comparing
    // the owner catches that, and the sprite is then made again.
    if (e.texture.lock() != tex || e.sprite.IsNull()) {
        auto t2d = tex->As<engine::Texture2D>();
        if (t2d.IsNull()) return {};
        e.texture = tex;
        e.sprite = engine::Sprite::Create(t2d, engine::Rect(0, 0, float(t2d->width()), float(t2d->height())),
                                          {0.5f, 0.5f}, 100);
    }
    return e.sprite;
}

// A white ellipse filling w x h (alpha 0 outside), tinted by the image colour; one per size.
Ref<engine::Sprite> EllipseSprite(float fw, float fh) {
    // Whole numbers make the key, so widths 40.2 and 40.9 share one sprite. The limits keep the
    // texture from being empty and cap it at 512 a side.
    int w = std::clamp(static_cast<int>(fw), 1, 512), h = std::clamp(static_cast<int>(fh), 1, 512);
    static std::map<std::pair<int, int>, Ref<engine::Sprite>> cache;
    auto& sp = cache[{w, h}];
    if (!sp.IsNull()) return sp;
    auto tex = engine::Texture2D::Create(w, h);
    std::vector<engine::Color> px(size_t(w) * h, engine::Color::clear());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measures the pixel's centre from the middle in radii. In a 4 x 4 sprite the corner
            // gives -0.75, -0.75 and a sum of 1.125, so it stays clear; its neighbour at -0.25,
            // -0.75 gives 0.625 and turns white.
            float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            if (dx * dx + dy * dy <= 1) px[size_t(y) * w + x] = engine::Color::white();
        }
    tex->SetPixels(0, 0, w, h, px);
    tex->Apply();
    // The static cache outlives a scene, so its textures have to survive scene loads too.
    engine::Object::DontDestroyOnLoad(tex);
    sp = engine::Sprite::Create(tex, engine::Rect(0, 0, float(w), float(h)), {0.5f, 0.5f}, 100);
    return sp;
}

// The child of that name of a drawing object, made when missing.
Ref<GameObject> Child(const Ref<GameObject>& go, const char* name);
// The inside of an outlined rectangle: a child object inset by the line width.
void DrawFill(const Ref<GameObject>& go, const Shape& s, float alpha, bool gray);

Ref<GameObject> Canvas() {
    static engine::World* world = nullptr;
    static Ref<GameObject> canvas;
    // Made again when the canvas was destroyed or another world has become current.
    if (canvas.IsNull() || world != engine::World::current()) {
        world = engine::World::current();
        canvas = GameObject::Create("UIRoot");
        engine::Object::DontDestroyOnLoad(canvas);
        auto c = canvas->AddComponent<engine::Canvas>();
        c->sortingOrder = 100;  // over the scene's own canvases
    }
    return canvas;
}

engine::Color Tint(engine::Color c, float alpha, bool gray) {
    if (gray) {
        // Weighted brightness, so colours keep their relative lightness in gray: pure red becomes
        // 0.299, pure green 0.587.
        float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
        c.r = c.g = c.b = l;
    }
    c.a *= alpha;
    return c;
}

engine::TextAnchor Anchor(const TextStyle& f) {
    int col = static_cast<int>(f.align), row = static_cast<int>(f.verticalAlign);
    // Relies on the anchors being numbered row by row, three to a row: row 1, column 2 gives 5. A
    // change to any of the three enums must keep that order.
    return static_cast<engine::TextAnchor>(row * 3 + col);
}

template <class T>
Ref<T> Need(const Ref<GameObject>& go) {
    // Reuses the component from an earlier pass, so drawing every frame does not pile up new ones.
    auto c = go->GetComponent<T>();
    return c.IsNull() ? go->AddComponent<T>() : c;
}

// The focused entry's caret: a bar of the line's height after the end of its text.
void DrawCaret(TextEntry& entry, const Ref<GameObject>& go, engine::Color color) {
    auto caret = Child(go, "caret");
    // The caret object stays and is only hidden when the entry loses focus or stops being
    // editable.
    bool shown = StageInput::focus().get() == &entry && entry.editable;
    caret->SetActive(shown);
    if (!shown) return;
    const TextStyle& f = entry.textFormat();
    // An empty entry may be showing its prompt, which must not push the caret along.
    std::string text = entry.text().empty() ? std::string() : entry.displayText();
    size_t nl = text.rfind('\n');
    // The caret follows the last line only, so just the part after the final newline is measured.
    std::string last = nl == std::string::npos ? text : text.substr(nl + 1);
    size_t lines = std::count(text.begin(), text.end(), '\n') + 1;
    float w = text.empty() ? 0 : TextView::MeasureLine(last, f.size);
    float lineH = static_cast<float>(f.size) * 1.17f, h = lineH * static_cast<float>(lines);
    // Centred text of width 40 in an entry of 100 spans 30 to 70, and (100 + 40) / 2 puts the
    // caret at 70.
    float x = f.align == AlignType::Left     ? w
              : f.align == AlignType::Center ? (entry.width() + w) / 2
                                             : entry.width();
    // Gives the top of the last line. Two lines of height 20 centred in 100 span 30 to 70, so the
    // result is 70 - 20 = 50.
    float y = f.verticalAlign == VertAlignType::Top      ? h - lineH
              : f.verticalAlign == VertAlignType::Middle ? (entry.height() + h) / 2 - lineH
                                                         : entry.height() - lineH;
    auto rt = engine::RectTransform::Ensure(caret.get());
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({std::max(1.0f, f.size / 10.0f), lineH});
    // The toolkit's y grows downwards and the rect transform's upwards, hence the minus.
    rt->SetAnchoredPosition({x + 1, -y});
    auto img = Need<engine::Image>(caret);
    // The colour passed in is already dimmed for an empty entry; the caret stays fully opaque.
    color.a = 1;
    img->color = color;
    img->raycastTarget = false;
}

void Place(UIObject& o, const Ref<GameObject>& go, const Ref<GameObject>& parentGo, engine::Vector2 offset) {
    auto* t = go->transformPtr();
    // Reparents only on a change, such as a widget moved to another container.
    if (t->parent().get() != parentGo->transformPtr()) t->SetParent(parentGo->transformPtr(), false);
    auto rt = engine::RectTransform::Ensure(go.get());
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    // The pivot's y is measured from the top in the toolkit and from the bottom in the engine.
    rt->SetPivot({o.pivotX, 1 - o.pivotY});
    rt->SetSizeDelta({o.width(), o.height()});
    // The anchored position is where the pivot lies, so its share of the size is added: x 10,
    // width 100 and pivot 0.5 give 60, which leaves the left edge at 10.
    rt->SetAnchoredPosition(
        {o.x() + offset.x + o.pivotX * o.width(), -(o.y() + offset.y + o.pivotY * o.height())});
    t->SetLocalScale({o.scaleX, o.scaleY, 1});
    // The flipped y axis also reverses the sense of rotation.
    t->SetLocalEulerAngles({0, 0, -o.rotation});
}

// The first matching type decides how the widget is drawn; one that matches none, such as a plain
// container, gets no graphic of its own here.
void Draw(UIObject& o, const Ref<GameObject>& go, float alpha, bool gray) {
    if (auto* s = dynamic_cast<Shape*>(&o)) {
        auto img = Need<engine::Image>(go);
        bool outlined = s->kind == Shape::Kind::Rect && s->lineSize > 0;
        img->sprite =
            s->kind == Shape::Kind::Ellipse ? EllipseSprite(s->width(), s->height()) : Ref<engine::Sprite>();
        // An outlined rectangle is painted whole in the line colour, and DrawFill then covers its
        // inside with the fill colour.
        img->color = s->kind == Shape::Kind::Empty
                         ? engine::Color::clear()
                         : Tint(outlined ? s->lineColor : s->fillColor, alpha, gray);
        img->raycastTarget = false;
        DrawFill(go, *s, alpha, gray);
    } else if (auto* p = dynamic_cast<Picture*>(&o)) {
        // In a child filling the picture, mirrored about its centre when flipped.
        auto content = Child(go, "content");
        auto rt = engine::RectTransform::Ensure(content.get());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        // Mirrored on the child because Place rewrites the scale of the widget's own object on
        // each pass.
        content->transformPtr()->SetLocalScale({p->flipX ? -1.0f : 1.0f, p->flipY ? -1.0f : 1.0f, 1});
        auto img = Need<engine::Image>(content);
        img->sprite = SpriteOf(p->texture);
        // An image without a sprite still paints its colour, as plain rectangles do, so a missing
        // texture needs a clear one.
        img->color = p->texture ? Tint(p->color, alpha, gray) : engine::Color::clear();
        img->raycastTarget = false;
        if (p->fillMethod != Picture::Fill::None) {
            img->type = engine::Image::Type::Filled;
            img->fillAmount = p->fillAmount;
        }
    } else if (auto* c = dynamic_cast<FrameClip*>(&o)) {
        auto img = Need<engine::Image>(go);
        // A clip without frames has nothing to index and is drawn clear.
        auto tex = c->frameCount() ? c->frames[c->frame()] : nullptr;
        img->sprite = SpriteOf(tex);
        img->color = tex ? Tint({1, 1, 1, 1}, alpha, gray) : engine::Color::clear();
        img->raycastTarget = false;
    } else if (auto* l = dynamic_cast<Loader*>(&o)) {
        // The image sits in a child placed by the loader's fill and alignment.
        auto content = Child(go, "content");
        engine::Rect r = l->contentRect();
        auto rt = engine::RectTransform::Ensure(content.get());
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, -r.y});
        auto img = Need<engine::Image>(content);
        img->sprite = SpriteOf(l->texture());
        img->color = l->texture() ? Tint({1, 1, 1, 1}, alpha, gray) : engine::Color::clear();
        img->raycastTarget = false;
    } else if (auto* tv = dynamic_cast<TextView*>(&o)) {
        auto txt = Need<engine::Text>(go);
        const TextStyle& f = tv->textFormat();
        std::string shown = tv->displayText();
        if (txt->text() != shown) txt->SetText(shown);
        txt->fontSize = f.size;
        txt->font = f.effectiveFont();
        txt->alignment = Anchor(f);
        engine::Color col = f.color;
        auto* entry = dynamic_cast<TextEntry*>(tv);
        if (entry && tv->text().empty()) col.a *= 0.5f;  // the prompt is dimmed
        txt->color = Tint(col, alpha, gray);
        txt->raycastTarget = false;
        // A field that sizes itself to its text never breaks it (its width is the text's own); one of a
        // fixed width breaks its lines at that width.
        txt->horizontalOverflow = tv->autoSize() == AutoSizeType::Both || tv->singleLine
                                      ? engine::HorizontalWrapMode::Overflow
                                      : engine::HorizontalWrapMode::Wrap;
        // Comes after the text colour is set, since the caret takes its colour from it.
        if (entry) DrawCaret(*entry, go, txt->color);
    } else if (auto* h = dynamic_cast<GameObjectHolder*>(&o)) {
        const auto& target = h->wrapTarget();
        // Hung under the widget's object, the wrapped object moves, scales and hides with it.
        if (!target.IsNull() && target->transformPtr()->parent().get() != go->transformPtr())
            target->transformPtr()->SetParent(go->transformPtr(), false);
    }
}

Ref<GameObject> Child(const Ref<GameObject>& go, const char* name) {
    auto* t = go->transformPtr();
    // Looks at direct children only, and the first one with the name wins.
    for (int i = 0; i < t->childCount(); ++i)
        if (auto c = t->GetChild(i); c->gameObject()->name() == name) return c->gameObject();
    auto child = GameObject::Create(name);
    child->transformPtr()->SetParent(t, false);
    return child;
}

void DrawFill(const Ref<GameObject>& go, const Shape& s, float alpha, bool gray) {
    bool outlined = s.kind == Shape::Kind::Rect && s.lineSize > 0;
    // A shape without children never had an outline, so no fill object is made just to be hidden.
    // One that lost its outline goes on and has its fill switched off.
    if (!outlined && go->transformPtr()->childCount() == 0) return;
    auto fill = Child(go, "fill");
    fill->SetActive(outlined);
    if (!outlined) return;
    auto rt = engine::RectTransform::Ensure(fill.get());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // The anchors stretch over the parent and the offsets pull in each side: line size 2 on 100 x
    // 50 leaves a fill of 96 x 46.
    rt->SetOffsetMin({s.lineSize, s.lineSize});
    rt->SetOffsetMax({-s.lineSize, -s.lineSize});
    auto img = Need<engine::Image>(fill);
    img->color = Tint(s.fillColor, alpha, gray);
    img->raycastTarget = false;
}

void SyncNode(UIObject& o, const Ref<GameObject>& parentGo, engine::Vector2 offset, float alpha, bool gray) {
    if (o.displayObject.IsNull()) o.displayObject = GameObject::Create(o.name.empty() ? "widget" : o.name);
    const auto& go = o.displayObject;
    bool shown = o.effectiveVisible() && !o.isDisposed();
    if (go->activeSelf() != shown) go->SetActive(shown);
    // The whole subtree is skipped, as its objects sit under an inactive one; it catches up on the
    // first pass after the widget is shown.
    if (!shown) return;
    Place(o, go, parentGo, offset);
    // Alpha multiplies down the tree, so 0.5 inside 0.5 draws at 0.25, and one gray ancestor grays
    // everything below it.
    alpha *= o.alpha;
    gray = gray || o.grayed;
    Draw(o, go, alpha, gray);
    if (auto* c = dynamic_cast<Container*>(&o)) {
        if (c->clipChildren) Need<engine::RectMask2D>(go);
        auto children = c->children();
        auto off = c->childOffset();
        // The offset goes to the children, not to the container itself, so scrolling moves the
        // content and leaves the frame in place.
        for (auto& ch : children) SyncNode(*ch, go, off, alpha, gray);
    }
}

}  // namespace

void UIRenderer::Sync() {
    if (!engine::World::current()) return;
    Root& root = Root::inst();
    // No canvas is made until the root has a child; once there is one, the pass goes on even with
    // an empty root.
    if (root.numChildren() == 0 && root.displayObject.IsNull()) return;
    auto canvas = Canvas();
    // The root is drawn by the canvas itself and never passes through SyncNode, so its alpha, gray
    // state and offset are handed to its children below.
    root.displayObject = canvas;
    std::erase_if(Sprites(), [](auto& e) { return e.second.texture.expired(); });
    auto children = root.children();
    for (auto& ch : children) SyncNode(*ch, canvas, root.childOffset(), root.alpha, root.grayed);
}

}  // namespace kit::ui
