/*
 * Turns UTF-8 text into glyphs, wrapped lines and finally one white ARGB surface, choosing a font
 * face for each character. The face list is resolved once per process and copied into each chain,
 * which opens SDL_ttf fonts on demand and caches them by face and size. Shape picks faces and
 * advances, Lines breaks the glyph list, and Render draws it in runs of one face. Measuring and
 * drawing both fill the font cache without locking, so a chain shared between threads needs a lock
 * around it, as in MeasureTextLine.
 */
#include "engine/render/font_chain.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/base/utf8.h"
#include "engine/render/text_measure.h"

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The best face fontconfig has for `pattern`, when it has the character `probe`.
bool Match(const char* pattern, uint32_t probe, FontFace& out) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return false;
    // FcFontMatch expects both substitution steps to have been applied to the pattern.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    // Fontconfig returns its nearest font even when the named family is not installed, so the
    // probe character rejects substitutes without the wanted script. The strings point into the
    // matched pattern and are copied out before it is destroyed.
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(m, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, probe)) {
        out.file = reinterpret_cast<const char*>(file);
        int index = 0;
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        out.index = index;
        FcChar8* family = nullptr;
        if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(family);
        ok = true;
    }
    FcPatternDestroy(m);
    return ok;
}

std::vector<FontFace> FindFaces() {
    std::vector<FontFace> faces;
    // Different patterns can resolve to the same face; file and index together identify it, and
    // the earlier position in the chain is kept.
    auto add = [&faces](FontFace f) {
        for (const auto& g : faces)
            if (g.file == f.file && g.index == f.index) return;
        faces.push_back(std::move(f));
    };
    // Being first, this face draws every character it has; the later ones only fill its gaps.
    if (const char* f = std::getenv("MRV_FONT"); f && *f && std::filesystem::exists(f))
        add({"MRV_FONT", f, 0});
    // Latin first (its replacement character is the one drawn for what no face has), then CJK: a named
    // family, else whatever face fontconfig has for Chinese.
    FontFace face;
    if (Match("DejaVu Sans", 'A', face)) add(face);
    // The probe is a common Chinese ideograph. The tests stop at the first match, so at most one
    // face is added here.
    if (Match("WenQuanYi Micro Hei", 0x4E2D, face) || Match(":lang=zh-cn", 0x4E2D, face) ||
        Match(":lang=ja", 0x4E2D, face))
        add(face);
    if (faces.empty())
        for (const char* p :
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
            if (std::filesystem::exists(p)) {
                add({"DejaVu Sans", p, 0});
                break;
            }
    return faces;
}

// Scripts without spaces between words: a line may break before and after each of their characters.
bool BreaksAround(uint32_t cp) {
    // In order: CJK radicals, kana and the main ideographs; Hangul syllables; compatibility
    // ideographs; full-width and half-width forms; the supplementary ideographic planes.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

}  // namespace

const std::vector<FontFace>& FontChainFaces() {
    static const std::vector<FontFace> faces = [] {
        auto found = FindFaces();
        // Nothing else here asks fontconfig: its configuration and caches go once the files are known.
        FcFini();
        return found;
    }();
    return faces;
}

FontChain::FontChain() : faces_(FontChainFaces()) {
    // Counted by SDL_ttf: each chain holds one reference.
    if (!faces_.empty()) ttf_ = TTF_Init() == 0;
}

// Fonts must be closed before this chain gives up its SDL_ttf reference. Entries are null where a
// font failed to open.
FontChain::~FontChain() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttf_) TTF_Quit();
}

// The face must be a valid index into faces_, not the -1 of FaceFor. A failed open is cached as
// null too, so it is not retried for each glyph. The chain keeps ownership of the font.
TTF_Font* FontChain::Font(int face, int size) {
    auto key = std::make_pair(face, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const FontFace& f = faces_[static_cast<size_t>(face)];
    TTF_Font* font = ttf_ ? TTF_OpenFontIndex(f.file.c_str(), size, f.index) : nullptr;
    fonts_[key] = font;
    return font;
}

// The lowest index wins; a face that cannot be opened at this size is passed over.
int FontChain::FaceFor(uint32_t cp, int size) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (TTF_Font* f = Font(static_cast<int>(i), size); f && TTF_GlyphIsProvided32(f, cp))
            return static_cast<int>(i);
    return -1;
}

std::vector<FontChain::Glyph> FontChain::Shape(std::string_view text, int size) {
    std::vector<Glyph> out;
    // The byte count is an upper bound, since a code point takes at least one byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        // Kept as a marker of no width for Lines to break at; no font is asked for it.
        if (cp == '\n') {
            out.push_back({cp, 0, 0});
            continue;
        }
        int face = FaceFor(cp, size);
        if (face < 0) {
            cp = kReplacement;
            face = FaceFor(cp, size);
        }
        // Even the replacement character is lacking: face 0 is used regardless, so the index stays
        // valid for Font and for Render's table of used faces.
        if (face < 0) {
            cp = '?';
            face = 0;
        }
        int advance = 0;
        if (TTF_Font* f = Font(face, size))
            TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &advance);
        out.push_back({cp, face, advance});
    }
    return out;
}

// Greedy wrapping. With advances of 10 and a wrapWidth of 40, "ab cd" reaches 40 at 'c', which
// still fits; 'd' would make 50, so the line is cut at its last break, 3. The first line becomes
// "ab", 'c' moves down with width 10, and 'd' follows it.
std::vector<std::vector<FontChain::Glyph>> FontChain::Lines(std::string_view text, int size, int wrapWidth) {
    std::vector<std::vector<Glyph>> lines(1);
    int width = 0;
    size_t lastBreak = 0;  // glyphs of the current line before its last break chance (0: none)
    auto trimEnd = [](std::vector<Glyph>& l) {
        while (!l.empty() && l.back().cp == ' ') l.pop_back();
    };
    for (const Glyph& g : Shape(text, size)) {
        auto& cur = lines.back();
        if (g.cp == '\n') {
            lines.emplace_back();
            width = 0;
            lastBreak = 0;
            continue;
        }
        // Spaces may hang past the edge without causing a break. A glyph wider than the limit
        // still goes on an empty line, so no blank line is made for it.
        if (wrapWidth > 0 && g.cp != ' ' && width + g.advance > wrapWidth && !cur.empty()) {
            std::vector<Glyph> rest;
            // Without a break chance the word is split right before this glyph, and the new line
            // starts empty.
            if (lastBreak > 0) {
                rest.assign(cur.begin() + static_cast<long>(lastBreak), cur.end());
                cur.resize(lastBreak);
            }
            trimEnd(cur);
            while (!rest.empty() && rest.front().cp == ' ') rest.erase(rest.begin());
            // This may reallocate the outer vector and leave cur dangling, so the current line is
            // fetched again below.
            lines.push_back(std::move(rest));
            width = 0;
            lastBreak = 0;
            for (const Glyph& r : lines.back()) width += r.advance;
        }
        auto& line = lines.back();
        if (g.cp == ' ' && line.empty() && lines.size() > 1) continue;  // a wrapped line starts with a word
        if (BreaksAround(g.cp) && !line.empty()) lastBreak = line.size();
        line.push_back(g);
        width += g.advance;
        if (g.cp == ' ' || BreaksAround(g.cp)) lastBreak = line.size();
    }
    return lines;
}

// Newlines add nothing, so text holding them is measured as if on one line.
int FontChain::LineWidth(std::string_view text, int size) {
    if (empty() || size <= 0) return 0;
    int w = 0;
    for (const Glyph& g : Shape(text, size))
        if (g.cp != '\n') w += g.advance;
    return w;
}

int FontChain::LineHeight(int size) {
    if (empty() || size <= 0) return 0;
    TTF_Font* f = Font(0, size);
    return f ? TTF_FontLineSkip(f) : size;
}

// The caller owns the returned surface and must free it. The result is also null when no run could
// be drawn.
SDL_Surface* FontChain::Render(std::string_view text, int size, int wrapWidth, int align) {
    if (empty() || text.empty() || size <= 0) return nullptr;
    auto lines = Lines(text, size, wrapWidth);
    // One baseline for every face: the tallest ascent and the deepest descent among the faces used.
    int ascent = 0, descent = 0, skip = LineHeight(size);
    std::vector<bool> used(faces_.size(), false);
    // Face 0 counts even when unused, so text wholly in another face still gets at least its
    // ascent and descent.
    used[0] = true;
    for (const auto& l : lines)
        for (const Glyph& g : l) used[static_cast<size_t>(g.face)] = true;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            if (TTF_Font* f = Font(static_cast<int>(i), size)) {
                ascent = std::max(ascent, TTF_FontAscent(f));
                // SDL_ttf gives descents as negative numbers, so the minimum is the deepest.
                // Ascents of 15 and 17 with descents of -4 and -3 need 17 + 4 = 21 pixels per
                // line.
                descent = std::min(descent, TTF_FontDescent(f));
            }
    skip = std::max(skip, ascent - descent);

    // Each line as runs of one face, drawn by SDL_ttf (kerning and hinting within a run).
    struct Run {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<std::vector<Run>> drawn(lines.size());
    std::vector<int> widths(lines.size(), 0);
    int width = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li];
        int x = 0;
        for (size_t i = 0; i < l.size();) {
            int face = l[i].face;
            std::string run;
            // Takes at least one glyph, so the outer loop moves on even when the run fails to
            // draw.
            for (; i < l.size() && l[i].face == face; ++i) AppendUtf8(run, l[i].cp);
            TTF_Font* f = Font(face, size);
            SDL_Surface* s =
                f ? TTF_RenderUTF8_Blended(f, run.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
            // The copy below reads 32-bit pixels with alpha in the top byte.
            if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                s = c;
            }
            if (!s) continue;
            // Lowers faces with a smaller ascent onto the common baseline: 15 against 17 starts 2
            // pixels down.
            drawn[li].push_back({s, x, ascent - TTF_FontAscent(f)});
            // The pen moves by the drawn width, which can differ from the sum of advances used for
            // wrapping.
            x += s->w;
        }
        widths[li] = x;
        width = std::max(width, x);
    }
    int height = skip * static_cast<int>(lines.size());
    SDL_Surface* out =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (out) SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    // Runs are freed here even when there is no output surface.
    for (size_t li = 0; li < drawn.size(); ++li) {
        // For a 60-pixel line in a width of 100, centring shifts by 20 and right alignment by 40.
        int shift = align == 1 ? (width - widths[li]) / 2 : align == 2 ? width - widths[li] : 0;
        for (const Run& r : drawn[li]) {
            if (out) {
                // Alpha only (all white): the higher of the two where runs touch.
                SDL_LockSurface(r.surface);
                for (int y = 0; y < r.surface->h; ++y) {
                    int oy = static_cast<int>(li) * skip + r.y + y;
                    if (oy < 0 || oy >= height) continue;
                    auto* src = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(r.surface->pixels) + y * r.surface->pitch);
                    auto* dst =
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oy * out->pitch);
                    for (int x = 0; x < r.surface->w; ++x) {
                        int ox = shift + r.x + x;
                        if (ox < 0 || ox >= width) continue;
                        uint32_t a = std::max(src[x] >> 24, dst[ox] >> 24);
                        dst[ox] = (a << 24) | 0x00FFFFFFu;
                    }
                }
                SDL_UnlockSurface(r.surface);
            }
            SDL_FreeSurface(r.surface);
        }
    }
    return out;
}

float MeasureTextLine(std::string_view text, int size) {
    // Layout code runs on the main thread and in tests beside it: one chain, under a lock.
    static std::mutex mutex;
    static FontChain chain;
    std::lock_guard lock(mutex);
    // Negative tells callers that no font is usable, as distinct from a width of 0.
    if (chain.empty()) return -1;
    return static_cast<float>(chain.LineWidth(text, size));
}

}  // namespace engine
