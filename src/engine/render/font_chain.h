#pragma once
// The fonts every text is drawn and measured with: a chain of faces found through fontconfig (DejaVu Sans
// for Latin, Greek and Cyrillic, then a CJK face), each character drawn by the first face that has it. A
// character no face has draws as the first face's replacement character, never as an empty box. Every
// font name a script or package gives ("lumeta", "SIMLI", "LiSu", "Arial") draws through this one chain.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct FontFace {
    std::string family, file;
    int index = 0;  // the face inside a collection file (.ttc)
};

// MRV_FONT first when it names a file, then what fontconfig finds for the chain; resolved once.
const std::vector<FontFace>& FontChainFaces();

class FontChain {
  public:
    FontChain();
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    bool empty() const { return faces_.empty() || !ttf_; }
    // The face that draws `cp` at `size` (-1: none has it).
    int FaceFor(uint32_t cp, int size);
    // Pixels one line of `text` takes (no breaks).
    int LineWidth(std::string_view text, int size);
    int LineHeight(int size);
    // White text on its alpha: lines broken at '\n' and, with wrapWidth > 0, before the word (or CJK
    // character) that would pass that width; align 0 left, 1 centre, 2 right. Null for empty text.
    SDL_Surface* Render(std::string_view text, int size, int wrapWidth, int align);

  private:
    struct Glyph {
        uint32_t cp;
        int face;
        int advance;
    };
    std::vector<std::vector<Glyph>> Lines(std::string_view text, int size, int wrapWidth);
    std::vector<Glyph> Shape(std::string_view text, int size);
    TTF_Font* Font(int face, int size);
    std::vector<FontFace> faces_;
    bool ttf_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
