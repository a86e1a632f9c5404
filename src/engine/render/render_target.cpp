/*
 * Makes the SDL renderer that frames are drawn through, over a memory surface or a desktop window,
 * reads drawn pixels back as RGBA, and converts such images to and from PNG. Each factory fills a
 * target step by step and hands it out only once its renderer exists; on failure the unique_ptr
 * runs the destructor, which releases whatever was made so far. surface_ is set only offscreen and
 * window_ only for windows, and Present, ReadPixels and SetTitle choose what to do by testing
 * them.
 */
#include "engine/render/render_target.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "engine/assets/texture2d.h"

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::CreateOffscreen(int width, int height, std::string& error) {
    // A side equal to kMaxTextureSize still passes; zero and negative sides are refused before SDL
    // is asked for anything.
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        error = "frame size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, so ReadPixels can
    // copy rows without converting them.
    t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (t->surface_) t->renderer_ = SDL_CreateSoftwareRenderer(t->surface_);
    // Covers both steps: when the surface failed, renderer_ was never set, and SDL_GetError still
    // holds the reason.
    if (!t->renderer_) {
        error = std::string("offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

std::unique_ptr<RenderTarget> RenderTarget::CreateWindow(const std::string& title, int width, int height,
                                                         std::string& error) {
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the init succeeded. SDL counts inits per subsystem, so the destructor must
    // quit exactly as often as this succeeded.
    t->videoInit_ = true;
    t->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_SHOWN);
    if (!t->window_) {
        error = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    t->renderer_ = SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer the window still opens, drawn by the software one.
    if (!t->renderer_) t->renderer_ = SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!t->renderer_) {
        error = std::string("window renderer: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    // The renderer draws into the surface or window, so it goes before them; the video subsystem
    // goes last, once no window is left.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int RenderTarget::width() const {
    int w = 0, h = 0;
    // Asks the renderer for its output in pixels instead of remembering the size requested at
    // creation. Without a renderer the answer is 0.
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderTarget::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void RenderTarget::Present() {
    if (window_) SDL_RenderPresent(renderer_);
}

bool RenderTarget::ReadPixels(FrameImage& out) const {
    out.width = width();
    out.height = height();
    // The cast comes first so that the product is computed in size_t, not int. A 1920x1080 frame
    // takes 8,294,400 bytes.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (surface_) {
        // The software renderer draws straight into the surface.
        SDL_LockSurface(surface_);
        // Copied row by row because the surface's pitch may be larger than width * 4, while `out`
        // has no padding between rows.
        for (int y = 0; y < out.height; ++y)
            std::memcpy(
                &out.rgba[static_cast<size_t>(y) * out.width * 4],
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                static_cast<size_t>(out.width) * 4);
        SDL_UnlockSurface(surface_);
        return true;
    }
    // For a window SDL converts from the renderer's own format. On failure `out` keeps the frame's
    // size with its buffer already allocated.
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) ==
           0;
}

void RenderTarget::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool WritePng(const std::string& path, const FrameImage& image, std::string& error) {
    // The encoder gets only a pointer and the dimensions, so a buffer shorter than width * height
    // * 4 would be read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "no frame to write";
        return false;
    }
    std::string bytes;
    // File output is compiled out of stb here, so the encoder passes its bytes to this callback.
    // The lambda captures nothing, which lets it convert to a C function pointer; the string
    // travels through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    // Written beside and renamed, so a reader never sees half a file.
    std::string tmp = path + ".part";
    {
        // The inner block ends the stream's life, and so closes the file, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + path;
            std::remove(tmp.c_str());
            return false;
        }
    }
    // On POSIX systems this replaces an existing file at `path` in one step. If it fails, the
    // .part file is removed.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, FrameImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TextureData d;
    // `image` is first written after decoding succeeded, so a failed read leaves the caller's
    // picture as it was.
    if (!DecodeImage(file, d, error)) return false;
    image.width = d.width;
    image.height = d.height;
    // With a height of 3, texture row 0 lands in frame row 2, row 1 stays, and row 2 becomes row
    // 0.
    image.rgba.resize(static_cast<size_t>(d.width) * d.height * 4);
    // Texture rows run bottom first; frames top first.
    for (int y = 0; y < d.height; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(d.height - 1 - y) * d.width * 4],
                    &d.pixels[static_cast<size_t>(y) * d.width], static_cast<size_t>(d.width) * 4);
    return true;
}

}  // namespace engine
