// Drawing cost: a map background, 1,000 sprites and 200 UI elements (150 images, 50 texts) at 1280x720,
// drawn by the engine's drawing path and by a plain SDL2 loop that draws the same pictures at the same
// places (precomputed rectangles, one SDL_RenderCopy each), alternating in the same run. Headless on the
// software renderer always; in a window as well when a display exists (run it under Xvfb for that).
// Counters: engine_ms and plain_ms per frame, and ratio = engine / plain.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

#include "engine/app/application.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr int kW = 1280, kH = 720, kSprites = 1000, kImages = 150, kTexts = 50;

struct Pic {
    int texture;  // index into the scene's textures
    SDL_Rect dst;
};

// The scene, built once into a world and also as the plain loop's list of rectangles.
struct Scene {
    engine::World world;
    std::vector<engine::Ref<engine::Texture2D>> textures;
    std::vector<Pic> sprites;      // background first
    std::vector<SDL_Rect> images;  // UI rectangles, frame pixels
    std::vector<std::pair<std::string, SDL_Point>> texts;

    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    Scene() : world(Opts()) {
        engine::Screen::SetResolution(kW, kH);
        world.RegisterScene(0, "bench", [] {});
        world.LoadSceneNow(0);
        std::mt19937 rng(7);
        auto tex = [&](int w, int h, engine::Color c) {
            auto t = engine::Texture2D::Create(w, h);
            std::vector<engine::Color32> px(static_cast<size_t>(w) * h, engine::Color32::FromColor(c));
            for (int i = 0; i < w * h; i += 7) px[static_cast<size_t>(i)].a = 128;
            t->SetPixels32(px);
            t->Apply();
            textures.push_back(t);
            return t;
        };
        // 100 px per unit; the view is 10 units high over 720 px: 72 frame pixels per unit.
        auto bg = tex(1280, 720, {0.3f, 0.5f, 0.3f, 1});
        const float k = kH / 10.0f;
        auto place = [&](const engine::Ref<engine::Texture2D>& t, int index, float x, float y, int order) {
            auto go = engine::GameObject::Create("s");
            auto sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = engine::Sprite::Create(t, engine::Rect(0, 0, float(t->width()), float(t->height())),
                                                {0.5f, 0.5f}, 100);
            sr->sortingOrder = order;
            go->transform()->SetPosition({x, y, 0});
            float w = t->width() / 100.0f * k, h = t->height() / 100.0f * k;
            SDL_Rect r{int(std::lround(x * k + kW / 2.0f - w / 2)),
                       int(std::lround(kH / 2.0f - y * k - h / 2)), int(std::lround(w)), int(std::lround(h))};
            sprites.push_back({index, r});
        };
        place(bg, 0, 0, 0, -10);
        for (int i = 0; i < 4; ++i) tex(48, 48, {0.2f * i, 0.3f, 1 - 0.2f * i, 1});
        std::uniform_real_distribution<float> ux(-8.5f, 8.5f), uy(-4.7f, 4.7f);
        for (int i = 0; i < kSprites; ++i) place(textures[1 + i % 4], 1 + i % 4, ux(rng), uy(rng), 0);

        auto canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        std::uniform_int_distribution<int> px(20, kW - 120), py(20, kH - 60);
        for (int i = 0; i < kImages + kTexts; ++i) {
            auto go = engine::GameObject::Create(i < kImages ? "img" : "txt");
            go->transform()->SetParent(canvas->transform(), false);
            int x = px(rng), y = py(rng);
            if (i < kImages) {
                auto img = go->AddComponent<engine::Image>();
                img->color = engine::Color(0.1f, 0.1f, 0.1f, 0.6f);
                images.push_back({x, y, 80, 30});
            } else {
                auto t = go->AddComponent<engine::Text>();
                t->SetText("Label " + std::to_string(i));
                t->fontSize = 16;
                texts.push_back({"Label " + std::to_string(i), {x, y}});
            }
            auto rt = engine::RectTransform::Ensure(go.get());
            rt->SetSizeDelta({80, 30});
            // Anchored at the canvas centre: frame (x, y) top-left -> centre offset, y up.
            rt->SetAnchoredPosition({x + 40.0f - kW / 2.0f, kH / 2.0f - (y + 15.0f)});
        }
        world.Step();  // lays the canvas out
    }
};

// The plain loop's own textures and text pictures.
struct Plain {
    SDL_Renderer* r;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;
    TTF_Font* font = nullptr;
    Plain(SDL_Renderer* renderer, const Scene& s) : r(renderer) {
        for (const auto& t : s.textures) {
            SDL_Texture* x = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               t->width(), t->height());
            SDL_UpdateTexture(x, nullptr, t->GetPixels32().data(), t->width() * 4);
            SDL_SetTextureBlendMode(x, SDL_BLENDMODE_BLEND);
            textures.push_back(x);
        }
        TTF_Init();
        font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16);
        for (const auto& [text, at] : s.texts) {
            SDL_Surface* surf =
                font ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
            labels.push_back(surf ? SDL_CreateTextureFromSurface(r, surf) : nullptr);
            labelRects.push_back({at.x, at.y, surf ? surf->w : 0, surf ? surf->h : 0});
            if (surf) SDL_FreeSurface(surf);
        }
    }
    ~Plain() {
        for (auto* t : textures) SDL_DestroyTexture(t);
        for (auto* t : labels)
            if (t) SDL_DestroyTexture(t);
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }
    void Draw(const Scene& s) {
        SDL_SetRenderDrawColor(r, 49, 77, 121, 255);
        SDL_RenderClear(r);
        for (const auto& p : s.sprites)
            SDL_RenderCopy(r, textures[static_cast<size_t>(p.texture)], nullptr, &p.dst);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 25, 25, 25, 153);
        SDL_RenderFillRects(r, s.images.data(), static_cast<int>(s.images.size()));
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i]) SDL_RenderCopy(r, labels[i], nullptr, &labelRects[i]);
    }
};

void Measure(benchmark::State& state, engine::RenderTarget& target, bool present) {
    Scene scene;
    engine::FrameRenderer engineDraw(target);
    Plain plain(target.renderer(), scene);
    engineDraw.Draw(scene.world);  // uploads and text pictures made once, as in play
    plain.Draw(scene);
    double engineNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engineDraw.Draw(scene.world);
        if (present) target.Present();
        auto t1 = std::chrono::steady_clock::now();
        plain.Draw(scene);
        if (present) target.Present();
        auto t2 = std::chrono::steady_clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineNs / n / 1e6;
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["engine_fps"] = 1e9 * n / engineNs;
    state.counters["plain_fps"] = 1e9 * n / plainNs;
    state.counters["ratio"] = engineNs / plainNs;
    state.counters["draw_calls"] = engineDraw.stats().drawCalls;
}

void BM_DrawHeadless(benchmark::State& state) {
    std::string error;
    auto target = engine::RenderTarget::CreateOffscreen(kW, kH, error);
    if (!target) return state.SkipWithError(error.c_str());
    Measure(state, *target, false);
}

void BM_DrawWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display (run under Xvfb: xvfb-run -a)");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // measure drawing, not the refresh
    std::string error;
    auto target = engine::RenderTarget::CreateWindow("bench", kW, kH, error);
    if (!target) return state.SkipWithError(error.c_str());
    Measure(state, *target, true);
}

}  // namespace

BENCHMARK(BM_DrawHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
