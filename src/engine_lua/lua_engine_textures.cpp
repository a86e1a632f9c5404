// Texture2D as the scripts use it: the members of packing and readability, and the reference for all of
// its members (the pixel members are registered with the other assets).
#include "binding/binding.h"
#include "engine/assets/texture2d.h"
#include "engine/render/texture_packer.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

// Adds the readability and packing members to Texture2D in Lua and holds the reference text for
// the whole class. Notes for pixel members such as GetPixel describe functions bound elsewhere,
// matched by name, so a rename there must be repeated here. A typical script writes pixels, calls
// Apply, and may then pack several textures into an atlas, using the returned rectangles to find
// each one.
void RegisterTextures(binding::Registry& r) {
    using namespace engine;
    using P = std::vector<std::string>;
    // In the example, GetPixels(1, 1, 2, 2) needs column 2 of a texture whose last column is 1,
    // hence the empty list. The packing case places 2 x 2 and 4 x 2 pixels: a side of 2 is too
    // narrow, while a side of 4 holds both, 12 of its 16 pixels used. On the size limit, 8192 x
    // 2048 is exactly 16 Mi and allowed, but 8192 x 4096 becomes 0 x 0.
    r.Class<Texture2D>("Engine.Texture2D")
        .Property("isReadable", &Texture2D::isReadable)
        .Method("Reinitialize", &Texture2D::Reinitialize)
        .Method("Apply",
                [](Texture2D& t, bool, bool makeNoLongerReadable) {
                    // Runs whatever the arguments are; the unnamed first one, updateMipmaps, is
                    // there to keep the second in its place.
                    t.Apply();
                    // Passing false leaves the flag as it is and does not make the texture
                    // readable again.
                    if (makeNoLongerReadable) t.MarkNoLongerReadable();
                })
        .Method("PackTextures",
                [](Texture2D& atlas, const std::vector<Ref<Texture2D>>& textures, int padding,
                   std::optional<int> maxSize, std::optional<bool> noLongerReadable) {
                    // The receiver is the atlas, so its old size and pixels are lost. Rectangles
                    // come back in the order of the list, as fractions of the atlas: a 2 x 2
                    // texture in a 4 x 4 atlas is 0.5 wide and high. With the default limit of
                    // 2048, two 2048 x 2048 textures cannot fit, so both are halved to 1024 x
                    // 1024.
                    return PackTextures(atlas, textures, padding, maxSize.value_or(2048),
                                        noLongerReadable.value_or(false));
                })
        .Summary(
            "RGBA pixels, 8 bits a channel, row 0 at the bottom; what sprites, materials and the UI draw.")
        .Note("new",
              "A texture of width x height transparent black pixels; each side is clamped to 0..8192 and a "
              "texture over 16 Mi pixels is made 0 x 0.",
              P{"width", "height"})
        .Note("width", "Width in pixels.")
        .Note("height", "Height in pixels.")
        .Note(
            "GetPixel",
            "The colour at pixel (x, y), y = 0 the bottom row; coordinates outside are clamped to the edge, "
            "an empty texture gives clear black.",
            P{"x", "y"})
        .Note("SetPixel",
              "Sets one pixel (channels clamped to 0..1, stored in 8 bits); outside the texture nothing "
              "happens. Pixel writes show from the next frame drawn, Apply or not.",
              P{"x", "y", "color"})
        .Note("GetPixels",
              "The colours of the whole texture, or of the block of blockWidth x blockHeight pixels from "
              "(x, y), row by row from the bottom; a block reaching outside gives an empty list.",
              P{"x", "y", "blockWidth", "blockHeight"})
        .Note("SetPixels",
              "Sets every pixel from a list of width * height colours, row by row from the bottom; a list of "
              "another length is ignored.",
              P{"colors"})
        .Note("LoadImage",
              "Replaces size and pixels with a PNG file's (its bytes as a Lua string); returns false and "
              "keeps the texture as it was for anything else, or for images over 8192 on a side or 16 Mi "
              "pixels.",
              P{"data"})
        .Note("Apply",
              "Marks the pixels for upload (the drawing path also picks up writes by itself); "
              "makeNoLongerReadable true clears isReadable. updateMipmaps is ignored.",
              P{"updateMipmaps", "makeNoLongerReadable"})
        .Note("isReadable",
              "False after Apply(_, true) or a packing that asked for it; a flag only: pixels can still be "
              "read here.")
        .Note("Reinitialize",
              "Resizes to width x height (clamped as in the constructor) and clears every pixel to "
              "transparent black.",
              P{"width", "height"})
        .Note("PackTextures",
              "Resizes this texture to the smallest power-of-two square (at most maximumAtlasSize, default "
              "2048, never over 4096) that holds the textures padding pixels apart (0..64), copies them in "
              "and returns one "
              "Engine.Rect per texture in 0..1 atlas coordinates (empty for nil); when they do not fit all "
              "are halved until they do. makeNoLongerReadable (default false) clears isReadable.",
              P{"textures", "padding", "maximumAtlasSize", "makeNoLongerReadable"})
        .Example(R"(local E = CS.Engine
local t = E.Texture2D(2, 2)
t:SetPixel(0, 0, E.Color.red)
t:Apply()
assert(t.width == 2 and t:GetPixel(0, 0) == E.Color.red)
assert(t:GetPixel(-5, -5) == E.Color.red) -- clamped to the edge
assert(#t:GetPixels() == 4 and #t:GetPixels(1, 1, 2, 2) == 0)
local atlas = E.Texture2D(1, 1)
local rects = atlas:PackTextures({t, E.Texture2D(4, 2)}, 0, 64)
assert(#rects == 2 and atlas.width == 4 and atlas.height == 4)
)");
}

}  // namespace mrv::lua_engine
