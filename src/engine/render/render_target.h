#pragma once
// Where frames are drawn: SDL's software renderer on an offscreen surface (no display, no GPU), or a
// desktop window with the accelerated renderer. Both hand the same SDL renderer to the drawing path.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

// RGBA pixels, 8 bits per channel, top row first (as PNG files hold them).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class RenderTarget {
  public:
    // Null with the reason in `error` when SDL cannot make it.
    static std::unique_ptr<RenderTarget> CreateOffscreen(int width, int height, std::string& error);
    static std::unique_ptr<RenderTarget> CreateWindow(const std::string& title, int width, int height,
                                                      std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool isWindow() const { return window_ != nullptr; }
    // The drawing size in pixels.
    int width() const;
    int height() const;
    // Shows the drawn frame (windows; nothing offscreen).
    void Present();
    // The last drawn frame (before Present for a window).
    bool ReadPixels(FrameImage& out) const;
    void SetTitle(const std::string& title);

  private:
    RenderTarget() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false;
};

// PNG files of frames (stb_image_write / stb_image). False with a reason on failure.
bool WritePng(const std::string& path, const FrameImage& image, std::string& error);
bool ReadPng(const std::string& path, FrameImage& image, std::string& error);

}  // namespace engine
