/*
 * Keeps GPU copies of engine textures and rendered text between frames, and gathers triangles into
 * as few SDL calls as their order allows. A cache lookup stamps its entry with the frame number,
 * and Sweep destroys entries left unstamped for too long. Batch holds its current texture as a raw
 * pointer, so it has to be flushed before a sweep may destroy that texture. The caches own their
 * SDL textures and free them in their destructors, so the SDL renderer must outlive them.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/render_internal.h"

namespace engine::render_internal {

namespace {
constexpr int kUnusedFrames = 120;  // a texture not drawn for two seconds leaves the renderer

}  // namespace

SDL_Color ToSdl(Color c) {
    // Clamping comes first so that values outside 0 to 1 cannot wrap in eight bits; 0.5 becomes
    // 127.5 and rounds to 128.
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

TextureCache::TextureCache(SDL_Renderer* r) : r_(r) {
    white_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        // All bits set reads as opaque white in any byte order.
        Uint32 px = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
}

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_) SDL_DestroyTexture(e.texture);
    for (auto& [id, e] : silhouettes_) SDL_DestroyTexture(e.texture);
    if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* TextureCache::Get(const Texture2D& t, int frame, Entries& entries, bool silhouette) {
    if (t.IsDestroyed() || t.width() <= 0 || t.height() <= 0) return nullptr;
    // Creates an empty entry on first sight. If creating the texture fails, the entry stays
    // without one and the next call tries again.
    Entry& e = entries[t.GetInstanceID()];
    e.lastUse = frame;
    if (e.texture && e.version == t.version() && e.width == t.width() && e.height == t.height())
        return e.texture;
    // An SDL texture cannot change its size, so a resized source needs a new one; a new version at
    // the same size is uploaded into the old one.
    if (e.texture && (e.width != t.width() || e.height != t.height())) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        e.texture =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
    }
    // Row 0 of an engine texture is its bottom row: it goes first, and UV v = 0 addresses it.
    if (silhouette) {
        std::vector<Color32> px = t.GetPixels32();
        // Only alpha is kept, so the tint at drawing time alone decides the colour.
        for (Color32& c : px) c.r = c.g = c.b = 255;
        SDL_UpdateTexture(e.texture, nullptr, px.data(), t.width() * 4);
    } else {
        SDL_UpdateTexture(e.texture, nullptr, t.GetPixels32().data(), t.width() * 4);
    }
    e.version = t.version();
    e.width = t.width();
    e.height = t.height();
    // A weak reference lets Sweep notice that the source is gone without keeping it alive.
    e.owner = t.weak_from_this();
    return e.texture;
}

void TextureCache::Sweep(int frame) {
    Sweep(entries_, frame);
    Sweep(silhouettes_, frame);
}

void TextureCache::Sweep(Entries& entries, int frame) {
    for (auto it = entries.begin(); it != entries.end();) {
        auto owner = it->second.owner.lock();
        // An entry last used in frame 100 survives the sweep of frame 220 and goes in frame 221.
        if (!owner || owner->IsDestroyed() || frame - it->second.lastUse > kUnusedFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void Batch::Add(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* idx, int idxCount) {
    // Flush draws with tex_, so it must run before the new texture is stored.
    if (tex != tex_) Flush();
    tex_ = tex;
    // Indices arrive relative to their own vertices: a second quad starts at base 4, and its 0, 2,
    // 3 become 4, 6, 7.
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), v, v + count);
    for (int i = 0; i < idxCount; ++i) idx_.push_back(base + idx[i]);
}

void Batch::Quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i], c, uv[i]};
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    Add(tex, v, 4, kIdx, 6);
}

void Batch::Flush() {
    if (!idx_.empty()) {
        SDL_RenderGeometry(r_, tex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                           static_cast<int>(idx_.size()));
        ++*drawCalls_;
    }
    verts_.clear();
    idx_.clear();
}

void Batch::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip,
                 SDL_Color c) {
    // The copy is drawn at once, so the queued triangles go out first to stay beneath it.
    Flush();
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(r_, tex, &src, &dst, 0, nullptr, flip);
    // Modulation is state on the shared texture; resetting it keeps this tint from lasting beyond
    // the copy.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    ++*drawCalls_;
}

void Batch::SetClip(const SDL_Rect* clip) {
    // Queued triangles were added under the old clip and must be drawn with it. A null clip turns
    // clipping off.
    Flush();
    SDL_RenderSetClipRect(r_, clip);
}

TextCache::TextCache(SDL_Renderer* r) : r_(r) {}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_)
        if (e.line.texture) SDL_DestroyTexture(e.line.texture);
}

TextCache::Line TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, int align, int frame) {
    if (text.empty() || pixelSize <= 0) return {};
    // Capped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::min(pixelSize, 512);
    // The numbers come first and the text last, so colons in the text cannot make two keys
    // collide.
    std::string key = std::to_string(pixelSize) + ":" + std::to_string(wrapWidth) + ":" +
                      std::to_string(align) + ":" + text;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUse = frame;
        return it->second.line;
    }
    Entry e;
    e.lastUse = frame;
    if (SDL_Surface* s = chain_.Render(text, pixelSize, std::max(wrapWidth, 0), align)) {
        e.line.texture = SDL_CreateTextureFromSurface(r_, s);
        e.line.width = s->w;
        e.line.height = s->h;
        SDL_FreeSurface(s);
        if (e.line.texture) SDL_SetTextureBlendMode(e.line.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is stored too, so it is not repeated every frame while the text stays in
    // use.
    entries_[key] = e;
    return e.line;
}

void TextCache::Sweep(int frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUse > kUnusedFrames) {
            if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render_internal
