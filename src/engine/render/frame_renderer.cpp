#include "engine/render/frame_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_filter.h"
#include "engine/render/render_internal.h"
#include "engine/render/render_target.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/transform_matrix.h"
#include "engine/scene/world.h"

namespace engine {

using namespace render_internal;

// Everything here is tied to one SDL renderer. drawCalls points into the owner's stats_, which
// must therefore outlive the batch.
struct FrameRenderer::Impl {
    explicit Impl(SDL_Renderer* r, int* drawCalls) : textures(r), text(r), batch(r, drawCalls) {}
    TextureCache textures;
    TextCache text;
    Batch batch;
    // Raised at the start of Draw; the caches stamp their entries with it and later drop those
    // whose stamp is too old.
    int frame = 0;
    std::vector<SDL_Vertex> verts;  // scratch for meshes
};

namespace {

// Where a renderer stands in the drawing order: its outermost sorting group's layer, order and depth
// first (or its own when it has none), then its own inside the group; farther z first; then object order.
struct DrawItem {
    int outerLayer, outerOrder;
    float outerZ;
    int outerSeq;
    int innerLayer, innerOrder;
    float innerZ;
    int innerSeq;
    Renderer* renderer;
};

// The first key that differs decides. Depths are compared exactly, without a tolerance: "nearly
// equal" is not transitive, and the sort needs a consistent order. For example, order 1 at z = 5
// draws before order 2 at z = 9, because depth counts only when layer and order are equal.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.outerLayer != b.outerLayer) return a.outerLayer < b.outerLayer;
    if (a.outerOrder != b.outerOrder) return a.outerOrder < b.outerOrder;
    if (a.outerZ != b.outerZ) return a.outerZ > b.outerZ;
    if (a.outerSeq != b.outerSeq) return a.outerSeq < b.outerSeq;
    if (a.innerLayer != b.innerLayer) return a.innerLayer < b.innerLayer;
    if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
    if (a.innerZ != b.innerZ) return a.innerZ > b.innerZ;
    return a.innerSeq < b.innerSeq;
}

// Walks from the object itself up to the root and keeps overwriting the result, so the enabled
// group nearest the root wins and groups nested below it have no effect on the order. Null when
// there is none.
SortingGroup* OutermostGroup(GameObject* go) {
    SortingGroup* found = nullptr;
    for (GameObject* g = go; g;) {
        for (const auto& c : g->components())
            if (auto* s = dynamic_cast<SortingGroup*>(c.get()); s && !s->IsDestroyed() && s->enabled())
                found = s;
        Transform* p = g->transformPtr()->parentPtr();
        g = p ? p->gameObjectPtr() : nullptr;
    }
    return found;
}

std::vector<DrawItem> Collect(World& world) {
    std::vector<DrawItem> items;
    const auto& objects = world.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i].get();
        if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (!r || !r->isVisible()) continue;
            int layer = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
            float z = go->transformPtr()->position().z;
            int seq = static_cast<int>(i);
            // All members of a group get the same four outer keys, so they end up next to each
            // other and nothing from outside can sort between them. For example, a member with
            // order 50 in a group of order 1 still draws before a lone renderer of order 2 on the
            // same layer.
            if (SortingGroup* g = OutermostGroup(go)) {
                GameObject* gg = g->gameObjectPtr();
                items.push_back({SortingLayer::GetLayerValueFromID(g->sortingLayerID()), g->sortingOrder,
                                 gg->transformPtr()->position().z, gg->GetInstanceID(), layer,
                                 r->sortingOrder, z, seq, r});
            } else {
                // Without a group the renderer's own values take the outer place, and the inner
                // keys stay zero because they have nothing to decide.
                items.push_back({layer, r->sortingOrder, z, seq, 0, 0, 0, 0, r});
            }
        }
    }
    // Two renderers on one object can have equal keys throughout; the stable sort then keeps them
    // in component order.
    std::stable_sort(items.begin(), items.end(), DrawsBefore);
    return items;
}

// The tint of a renderer: its material's colour, overridden by a property block's "_Color".
Color Tint(const Renderer& r) {
    // The block's colour replaces the material's instead of multiplying it. HasColor is asked
    // first because GetColor returns a clear colour for a missing name, which would hide the
    // renderer.
    Color c = r.sharedMaterial() ? r.sharedMaterial()->color() : Color::white();
    if (r.propertyBlock().HasColor("_Color")) c = r.propertyBlock().GetColor("_Color");
    return c;
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void DrawColliders(World& world, OverlayPainter& p);  // collider_overlay.cpp

FrameRenderer::FrameRenderer(RenderTarget& target)
    : target_(target), impl_(std::make_unique<Impl>(target.renderer(), &stats_.drawCalls)) {
    // Registered first, so the colliders are painted before any source added later.
    overlaySources_.push_back(DrawColliders);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
FrameRenderer::~FrameRenderer() = default;

namespace {

// One drawing of a renderer: as it is, or its silhouette in one colour moved by a few frame pixels (the
// highlight passes).
struct Pass {
    SDL_FPoint offset{0, 0};
    // Borrowed, not owned: the colour must live until the pass has been drawn. Null means the
    // renderer's normal look.
    const Color* silhouette = nullptr;

    SDL_Texture* Texture(TextureCache& textures, const Texture2D& t, int frame) const {
        return silhouette ? textures.Silhouette(t, frame) : textures.Get(t, frame);
    }
    SDL_FPoint At(Vector2 v) const { return {v.x + offset.x, v.y + offset.y}; }
};

void DrawSprite(const SpriteRenderer& sr, const View& view, TextureCache& textures, Batch& batch, int frame,
                const Pass& pass) {
    auto tex = sr.sprite ? sr.sprite->texture() : Ref<Texture2D>();
    if (!tex) return;
    SDL_Texture* t = pass.Texture(textures, *tex, frame);
    if (!t) return;
    Matrix4x4f m = LocalToWorldMatrix(sr.gameObjectPtr()->transformPtr());
    auto corners = sr.LocalCorners();
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = pass.At(view.ToFrame(matrix::MultiplyPoint(m, corners[i])));
    Rect r = sr.sprite->textureRect();
    SDL_Color color = ToSdl(pass.silhouette ? *pass.silhouette : Mul(sr.color, Tint(sr)));
    // Unturned (corners on the frame's axes): a copy. Texture rows run bottom first, so an upright
    // picture is a vertical flip of the copied rows.
    if (p[0].y == p[1].y && p[0].x == p[3].x && p[1].x != p[0].x && p[3].y != p[0].y) {
        int flip = SDL_FLIP_NONE;
        if (p[1].x < p[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (p[3].y < p[0].y) flip |= SDL_FLIP_VERTICAL;
        // Edges on whole pixels, each rounded on its own: sprites side by side share their edge pixel
        // column, with no seam between them however the camera stands.
        float x0 = std::round(std::min(p[0].x, p[1].x)), x1 = std::round(std::max(p[0].x, p[1].x));
        float y0 = std::round(std::min(p[0].y, p[3].y)), y1 = std::round(std::max(p[0].y, p[3].y));
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_Rect src{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                     static_cast<int>(r.height)};
        batch.Copy(t, src, dst, static_cast<SDL_RendererFlip>(flip), color);
        return;
    }
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float u0 = r.xMin() / tw, u1 = r.xMax() / tw, v0 = r.yMin() / th, v1 = r.yMax() / th;
    // Corners run bottom-left, bottom-right, top-right, top-left; flips already mirror the positions.
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    batch.Quad(t, p, uv, color);
}

// With 4 vertices, indices 0 to 3 pass, while 4 or a negative one fails the whole list. An empty
// list passes and leads to no triangles.
bool WholeTriangles(const std::vector<int>& tris, size_t vertexCount) {
    if (tris.size() % 3 != 0) return false;
    for (int i : tris)
        if (i < 0 || static_cast<size_t>(i) >= vertexCount) return false;
    return true;
}

void DrawTriangles(const Renderer& r, const Mesh& mesh, const std::vector<Vector3>& world, const View& view,
                   TextureCache& textures, Batch& batch, int frame, std::vector<SDL_Vertex>& verts,
                   const Pass& pass) {
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    const auto& mats = r.sharedMaterials();
    Color tint = Tint(r);
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Sub-mesh s draws with material s (the last one when there are fewer).
        Ref<Material> mat =
            mats.empty() ? Ref<Material>() : mats[std::min<size_t>(static_cast<size_t>(s), mats.size() - 1)];
        Ref<Texture2D> tex = mat ? mat->mainTexture() : Ref<Texture2D>();
        // A texture in the property block replaces the material's for every sub-mesh. If none is
        // left, the white texture lets the vertex colours show unchanged.
        if (r.propertyBlock().HasTexture("_MainTex")) tex = r.propertyBlock().GetTexture("_MainTex");
        SDL_Texture* t = tex ? pass.Texture(textures, *tex, frame) : textures.white();
        if (!t) continue;
        Color c = s == 0 || !mat ? tint : Mul(tint, mat->color());
        verts.resize(world.size());
        for (size_t i = 0; i < world.size(); ++i) {
            // Mesh colours and UVs are used only when there is exactly one per vertex. Otherwise
            // each vertex takes the plain tint or UV (0, 0), which also keeps the indexing in
            // range.
            Color vc = pass.silhouette                 ? *pass.silhouette
                       : colors.size() == world.size() ? Mul(colors[i], c)
                                                       : c;
            Vector2 uvi = uv.size() == world.size() ? uv[i] : Vector2(0, 0);
            verts[i] = {pass.At(view.ToFrame(world[i])), ToSdl(vc), {uvi.x, uvi.y}};
        }
        const auto& tris = mesh.data().subMeshes[static_cast<size_t>(s)];
        // Scripts may set triangles that do not fit the vertices; the batch would refuse every renderer in
        // it.
        if (!WholeTriangles(tris, world.size())) continue;
        batch.Add(t, verts.data(), static_cast<int>(verts.size()), tris.data(),
                  static_cast<int>(tris.size()));
    }
}

// What one renderer draws, worked out once for all of its passes: a skinned mesh is skinned once, not
// once per highlight ring.
struct Shape {
    const SpriteRenderer* sprite = nullptr;
    Ref<Mesh> mesh;
    std::vector<Vector3> world;  // the mesh's vertices in world space
};

// False for what the world pass does not draw (no kind it knows, a mesh renderer without a mesh).
bool ShapeOf(Renderer* rd, Shape& s) {
    // The caller reuses one Shape for the whole list, so leftovers of the previous renderer must
    // go first. Clearing the vector also keeps its memory for the next mesh.
    s.sprite = nullptr;
    s.mesh = {};
    s.world.clear();
    if (auto* sr = dynamic_cast<SpriteRenderer*>(rd)) {
        s.sprite = sr;
    } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(rd)) {
        s.mesh = smr->sharedMesh();
        if (s.mesh) s.world = smr->SkinnedWorldVertices();
    } else if (dynamic_cast<MeshRenderer*>(rd)) {
        auto filter = rd->GetComponent<MeshFilter>();
        s.mesh = filter ? filter->sharedMesh() : Ref<Mesh>();
        if (!s.mesh) return false;
        Matrix4x4f m = LocalToWorldMatrix(rd->gameObjectPtr()->transformPtr());
        s.world.reserve(s.mesh->vertices().size());
        for (const auto& v : s.mesh->vertices()) s.world.push_back(matrix::MultiplyPoint(m, v));
    } else {
        return false;
    }
    return true;
}

// The glow rings (outermost and faintest first), then the outline, each the silhouette moved in the eight
// directions; the renderer itself draws over them.
template <class Draw>
void DrawHighlightBehind(const RenderHighlight& h, const Draw& draw) {
    static constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                          {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    auto ring = [&](int distance, const Color& c) {
        for (const auto& d : kDirs)
            draw(Pass{{d[0] * static_cast<float>(distance), d[1] * static_cast<float>(distance)}, &c});
    };
    if (h.glow.a > 0) {
        // Glow starts just outside the outline and fades outward. With outlinePixels = 2 and
        // glowRings = 3, the rings lie at distances 5, 4 and 3 with 1/3, 2/3 and all of the glow's
        // alpha. With no rings the loop is skipped, so the division never meets zero.
        for (int i = h.glowRings; i >= 1; --i) {
            Color c = h.glow;
            c.a *= 1.0f - static_cast<float>(i - 1) / static_cast<float>(h.glowRings);
            ring(h.outlinePixels + i, c);
        }
    }
    if (h.outline.a > 0)
        for (int i = h.outlinePixels; i >= 1; --i) ring(i, h.outline);
}

}  // namespace

void FrameRenderer::Draw(World& world) {
    // Assigned in place, so the counter pointer held by the batch stays valid.
    stats_ = {};
    Impl& im = *impl_;
    ++im.frame;
    SDL_Renderer* r = target_.renderer();
    int w = target_.width(), h = target_.height();
    view_ = MainView(world, w, h);
    // The clip rectangle is state of the SDL renderer and lasts between frames; one left set would
    // cut off the world pass.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_Color bg = ToSdl(view_.background);
    // The background's alpha is ignored: the frame always starts opaque.
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);

    auto drawOne = [&](const Renderer& rd, const Shape& shape, const Pass& pass) {
        if (shape.sprite)
            DrawSprite(*shape.sprite, view_, im.textures, im.batch, im.frame, pass);
        else if (shape.mesh)
            DrawTriangles(rd, *shape.mesh, shape.world, view_, im.textures, im.batch, im.frame, im.verts,
                          pass);
    };
    Shape shape;
    std::vector<std::pair<Renderer*, Shape>> seeThrough;
    for (const DrawItem& item : Collect(world)) {
        Renderer* rd = item.renderer;
        if (!ShapeOf(rd, shape)) continue;
        const RenderHighlight& h = rd->highlight;
        if (h.any()) DrawHighlightBehind(h, [&](const Pass& p) { drawOne(*rd, shape, p); });
        drawOne(*rd, shape, Pass{});
        if (h.overlay.a > 0) drawOne(*rd, shape, Pass{{0, 0}, &h.overlay});
        // The shape is copied, because the next turn of the loop overwrites it.
        if (h.seeThrough.a > 0) seeThrough.emplace_back(rd, shape);
        ++stats_.renderers;
    }
    // Last in the world pass, so nothing in front hides them.
    for (const auto& [rd, s] : seeThrough) drawOne(*rd, s, Pass{{0, 0}, &rd->highlight.seeThrough});
    im.batch.Flush();

    DrawUi(world, view_, im.textures, im.text, im.batch, w, h, im.frame, stats_);
    // The overlay below draws straight to SDL. UI still waiting in the batch would otherwise land
    // on top of it.
    im.batch.Flush();

    if (overlay && !overlaySources_.empty()) {
        struct Painter : OverlayPainter {
            SDL_Renderer* r;
            const View* v;
            void Line(Vector3 a, Vector3 b, Color c) override {
                SDL_Color s = ToSdl(c);
                SDL_SetRenderDrawColor(r, s.r, s.g, s.b, s.a);
                Vector2 pa = v->ToFrame(a), pb = v->ToFrame(b);
                SDL_RenderDrawLineF(r, pa.x, pa.y, pb.x, pb.y);
            }
            void Box(Vector3 lo, Vector3 hi, Color c, bool filled) override {
                SDL_Color s = ToSdl(c);
                SDL_SetRenderDrawColor(r, s.r, s.g, s.b, s.a);
                Vector2 a = v->ToFrame(lo), b = v->ToFrame(hi);
                SDL_FRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                               std::abs(b.y - a.y)};
                filled ? SDL_RenderFillRectF(r, &rect) : SDL_RenderDrawRectF(r, &rect);
            }
            const View& view() const override { return *v; }
        } painter;
        painter.r = r;
        painter.v = &view_;
        // SDL does not blend lines and boxes by default, and the alpha of overlay colours would
        // have no effect.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (auto& source : overlaySources_) source(world, painter);
    }

    // Runs after the last flush, when no queued vertices still need a texture that the sweep may
    // destroy.
    if (im.frame % 60 == 0) {
        im.textures.Sweep(im.frame);
        im.text.Sweep(im.frame);
    }
}

}  // namespace engine
