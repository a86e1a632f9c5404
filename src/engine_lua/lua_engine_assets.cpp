// Asset types of the engine: text assets, textures, sprites, audio clips.
#include "binding/binding.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

// Describes four asset types to the script binding: text assets, textures, sprites and audio
// clips. Each chain opens a class in the registry, names engine::Object as its base and then lists
// how scripts make and read it. Where an engine member fits the script call it is bound directly.
// Small lambdas fill in arguments left out, drop ones that have no effect, or turn engine data
// into script data. The notes beside the members become the reference text and do not alter
// behaviour.
void RegisterAssets(binding::Registry& r) {
    using engine::Ref;
    using P = std::vector<std::string>;
    r.Class<engine::TextAsset>("Engine.TextAsset")
        .Base<engine::Object>()
        .Summary("Bytes as stored (scripts, maps, tables); text is their UTF-8 reading.")
        .Factory([](const binding::Bytes& b) { return std::make_shared<engine::TextAsset>(b); })
        .Property("text", &engine::TextAsset::text)
        .Property("bytes",
                  [](const engine::TextAsset& t) {
                      // The bytes are copied out by iterator range, so the length comes from the
                      // asset and a zero byte inside the data does not cut it short. The script
                      // gets its own copy and cannot write back into the asset through it.
                      auto b = t.bytes();
                      return binding::Bytes(b.begin(), b.end());
                  })
        .Note("new", "A text asset holding a copy of the bytes.", P{"bytes"})
        .Note("text", "The bytes read as UTF-8 text, a leading byte-order mark left out.")
        .Note("bytes", "The bytes as stored, as a Lua string.");

    using engine::Texture2D;
    // GetPixels is registered twice so that a call without arguments reads the whole texture and a
    // call with a rectangle reads just that part. The flag given to Apply is accepted for the call
    // shape but not passed on.
    r.Class<Texture2D>("Engine.Texture2D")
        .Base<engine::Object>()
        .Factory([](int w, int h) { return Texture2D::Create(w, h); })
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("GetPixels", [](const Texture2D& t) { return t.GetPixels(0, 0, t.width(), t.height()); })
        .Method("GetPixels", &Texture2D::GetPixels)
        .Method("SetPixels",
                [](Texture2D& t, const std::vector<engine::Color>& c) {
                    // The colours span the full texture from (0, 0), so a 4 by 2 texture takes 8
                    // of them.
                    t.SetPixels(0, 0, t.width(), t.height(), c);
                })
        .Method("LoadImage", [](Texture2D& t, const binding::Bytes& file) { return t.LoadImage(file); })
        .Method("Apply", [](Texture2D& t, std::optional<bool>) { t.Apply(); });

    using engine::Sprite;
    r.Class<Sprite>("Engine.Sprite")
        .Base<engine::Object>()
        .Static("Create",
                [](const Ref<Texture2D>& t, engine::Rect rect, std::optional<engine::Vector2> pivot,
                   std::optional<float> ppu) {
                    // Only missing arguments are replaced here; a pixelsPerUnit of 0 goes on to
                    // Sprite::Create as it is. With the defaults, a 200 by 100 pixel rectangle
                    // measures 2 by 1 world units, and its pivot, given as (0.5, 0.5), reads back
                    // in pixels as (100, 50).
                    return Sprite::Create(t, rect, pivot.value_or(engine::Vector2(0.5f, 0.5f)),
                                          ppu.value_or(100.0f));
                })
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("textureRect", &Sprite::textureRect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("boundsSize", &Sprite::boundsSize)
        .Summary("A rectangle of a texture with a pivot and a pixels-per-unit scale.")
        .Note("Create",
              "A sprite of the rectangle (in pixels from the bottom-left) of a texture, with a pivot given "
              "as a "
              "part of the rectangle (default the centre, (0.5, 0.5)) and pixelsPerUnit pixels a world unit "
              "(default 100; 0 or less is 100).",
              P{"texture", "rect", "pivot", "pixelsPerUnit"},
              "nil when the texture is missing or the rectangle does not lie inside it.")
        .Note("texture", "The texture the sprite shows a part of; nil once the sprite is destroyed.")
        .Note("rect", "The sprite's rectangle on its texture, in pixels.")
        .Note("textureRect", "The same rectangle as rect (sprites here are never trimmed or packed).")
        .Note("pivot", "The pivot in pixels from the rectangle's bottom-left corner.")
        .Note("pixelsPerUnit", "How many texture pixels make one world unit.")
        .Note("boundsSize", "The sprite's width and height in world units (z 0).");

    using engine::AudioClip;
    // RegisterAudio adds GetData and SetData to this same class. Samples count frames, not single
    // floats: a stereo clip of 44100 frames at 44100 Hz lasts one second and holds 88200 floats.
    r.Class<AudioClip>("Engine.AudioClip")
        .Base<engine::Object>()
        .Static("Create",
                [](const std::string& name, int samples, int channels, int frequency, std::optional<bool>) {
                    return AudioClip::Create(name, samples, channels, frequency);
                })
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        .Summary("Interleaved float samples with a channel count and a sample rate.")
        .Note(
            "Create",
            "A silent clip of lengthSamples frames (channels 1..16, frequency 1..768000 Hz); the stream flag "
            "is accepted and ignored.",
            P{"name", "lengthSamples", "channels", "frequency", "stream"}, "nil for arguments out of range.")
        .Note("length", "The clip's length in seconds.")
        .Note("samples", "The number of frames (samples per channel).")
        .Note("channels", "The number of channels.")
        .Note("frequency", "Frames a second (Hz).");
}

}  // namespace mrv::lua_engine
