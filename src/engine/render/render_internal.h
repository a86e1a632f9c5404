#pragma once
// Inside the drawing path: textures on the SDL renderer, the triangle batch and the text cache.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/render/font_chain.h"
#include "engine/render/frame_renderer.h"

namespace engine::render_internal {

// One SDL texture per engine texture, uploaded again when its version moves, dropped when unused.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* r);
    ~TextureCache();
    SDL_Texture* Get(const Texture2D& t, int frame) { return Get(t, frame, entries_, false); }
    // The texture as a white shape with its alpha: tinted, it draws outlines and overlays.
    SDL_Texture* Silhouette(const Texture2D& t, int frame) { return Get(t, frame, silhouettes_, true); }
    SDL_Texture* white() const { return white_; }
    void Sweep(int frame);

  private:
    struct Entry {
        std::weak_ptr<const Object> owner;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0, lastUse = 0;
    };
    using Entries = std::unordered_map<int, Entry>;
    SDL_Texture* Get(const Texture2D& t, int frame, Entries& entries, bool silhouette);
    static void Sweep(Entries& entries, int frame);
    SDL_Renderer* r_;
    SDL_Texture* white_ = nullptr;
    Entries entries_, silhouettes_;
};

// Triangles with one texture, handed to SDL in one call when the texture or the clip changes.
class Batch {
  public:
    Batch(SDL_Renderer* r, int* drawCalls) : r_(r), drawCalls_(drawCalls) {}
    void Add(SDL_Texture* tex, const SDL_Vertex* v, int count, const int* idx, int idxCount);
    // A quad from four frame points (bottom-left, bottom-right, top-right, top-left) and their UVs.
    void Quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c);
    void Flush();
    void SetClip(const SDL_Rect* clip);
    // An axis-aligned picture: a plain copy, which SDL's renderers blit (software) or batch (accelerated).
    void Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip,
              SDL_Color c);

  private:
    SDL_Renderer* r_;
    int* drawCalls_;
    SDL_Texture* tex_ = nullptr;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

// Rendered text as white textures (tinted when drawn) through the font chain, by text, size, wrap width
// and alignment.
class TextCache {
  public:
    explicit TextCache(SDL_Renderer* r);
    ~TextCache();
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // align: 0 left, 1 centre, 2 right. Null texture for empty text or without a font.
    Line Get(const std::string& text, int pixelSize, int wrapWidth, int align, int frame);
    void Sweep(int frame);
    bool hasFont() const { return !chain_.empty(); }

  private:
    SDL_Renderer* r_;
    FontChain chain_;
    struct Entry {
        Line line;
        int lastUse = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
};

SDL_Color ToSdl(Color c);

// The UI pass (ui_pass.cpp): world-space canvases through `view`, then the screen-space ones.
void DrawUi(World& world, const View& view, TextureCache& textures, TextCache& text, Batch& batch, int width,
            int height, int frame, FrameStats& stats);

}  // namespace engine::render_internal
