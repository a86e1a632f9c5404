/*
 * Generates a small set of PNG pictures and a WAV sound from data held in the code.
 * WriteStarterArt makes the folders, turns letter grids into pixels through Paint and a palette,
 * and writes the samples that JumpWav computes. The earth picture has no grid of its own: Earth
 * builds it from rows of the ground tile.
 */
#include "apps/mrv/support/starter_art.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/render_target.h"

namespace mrv::app {

namespace {

// Pixel art: one character a pixel, top row first; '.' is transparent.
struct Palette {
    char key;
    uint8_t r, g, b;
};

// `rows` must not be empty, and each row must be at least as long as the first, whose length sets
// the width for all. A letter without a palette entry stays at alpha 0, which is how '.' becomes
// transparent.
engine::FrameImage Paint(const std::vector<std::string>& rows, const std::vector<Palette>& palette) {
    engine::FrameImage img;
    img.width = static_cast<int>(rows.front().size());
    img.height = static_cast<int>(rows.size());
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (const auto& p : palette)
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == p.key) {
                    // Four bytes a pixel, row by row: in the 16-wide hero, x 5 of row 1 starts at
                    // byte (1 * 16 + 5) * 4 = 84.
                    uint8_t* px = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                    px[0] = p.r, px[1] = p.g, px[2] = p.b, px[3] = 255;
                }
    return img;
}

// Each letter drawn in kHero needs an entry here, or its pixels turn transparent.
const std::vector<Palette> kHeroColours = {
    {'k', 40, 30, 40},  {'h', 120, 70, 30},   {'s', 250, 205, 160}, {'e', 30, 30, 60},
    {'r', 210, 60, 50}, {'w', 245, 240, 230}, {'b', 50, 80, 170},   {'o', 90, 50, 30},
};

// 16 x 24: a hero facing right.
const std::vector<std::string> kHero = {
    "................", ".....kkkkk......", "....khhhhhk.....", "...khhhhhhhk....", "...khhssssshk...",
    "...khsssesesk...", "...kssssssssk...", "....kssssssk....", ".....kssssk.....", "....krrrrrrk....",
    "...krrwrrrrrk...", "..ksrrwrrrrrsk..", "..ksrrrrrrrrsk..", "..kskrrrrrrksk..", "...k.krrrrk.k...",
    ".....kbbbbk.....", ".....kbbbbk.....", ".....kbkkbk.....", ".....kbk.kbk....", ".....kbk.kbk....",
    ".....kbk.kbk....", "....kook.kook...", "....kook.kook...", "....kkkk.kkkk...",
};

const std::vector<Palette> kGroundColours = {
    {'g', 90, 170, 70}, {'G', 60, 135, 50}, {'d', 140, 95, 55}, {'D', 110, 72, 40}, {'p', 165, 120, 75},
};

// 16 x 16: grass over earth; it tiles side by side.
const std::vector<std::string> kGround = {
    "gggGgggggGgggggg", "gGgggGggggggGggg", "GgGgGgGGgGgGgGgG", "dGdGdddGddGdddGd",
    "dddddpddddddDddd", "ddDddddddpdddddd", "dddddddDdddddpdd", "dpddDddddddddddd",
    "dddddddpdddDdddd", "ddDdddddddddddpd", "dddddDdddpdddddd", "dpddddddddddDddd",
    "ddddpdddDddddddd", "dDdddddddddpdddd", "ddddddDdddddddDd", "dddpdddddDdddddd",
};

// The earth under it: the tile's lower rows, repeated.
std::vector<std::string> Earth() {
    std::vector<std::string> rows;
    // Skips the four grass rows: i 0 to 11 gives rows 4 to 15, then 12 to 15 gives rows 4 to 7
    // again, 16 in all.
    for (size_t i = 0; rows.size() < 16; ++i) rows.push_back(kGround[4 + i % 12]);
    return rows;
}

// WAV numbers are little-endian whatever the machine: 22050 is 0x5622 and goes out as 0x22, 0x56.
// PutU32 keeps that order by writing the low half first.
void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

// A short rising blip, 16-bit mono.
std::string JumpWav() {
    // 0.18 seconds of sound: 22050 * 18 / 100 = 3969 samples.
    const int rate = 22050, n = rate * 18 / 100;
    std::string pcm;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // The pitch climbs from 330 Hz towards 880 Hz. Adding up the phase sample by sample keeps
        // the wave continuous while the frequency changes.
        phase += 2 * 3.14159265358979 * (330 + 550 * t) / rate;
        // The squared fade reaches zero at the end, so the sound stops without a click; halfway
        // the volume is 0.25 * 0.6 = 0.15.
        double v = std::sin(phase) * (1 - t) * (1 - t) * 0.6;
        // The 0.6 above keeps the value well inside 16 bits, and the cast to unsigned keeps the
        // bit pattern of negative samples.
        PutU16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
    std::string wav = "RIFF";
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 7938 sample bytes it is 7974.
    PutU32(wav, static_cast<uint32_t>(36 + pcm.size()));
    wav += "WAVEfmt ";
    PutU32(wav, 16);
    PutU16(wav, 1);  // PCM
    PutU16(wav, 1);  // mono
    PutU32(wav, rate);
    // Bytes a second, at two bytes a sample; it must change together with the block size and bit
    // depth below.
    PutU32(wav, rate * 2);
    PutU16(wav, 2);
    PutU16(wav, 16);
    wav += "data";
    PutU32(wav, static_cast<uint32_t>(pcm.size()));
    return wav + pcm;
}

}  // namespace

bool WriteStarterArt(const std::filesystem::path& assets, std::string& error) {
    std::error_code ec;
    // Errors in ec are not looked at: a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(assets / "Sprites", ec);
    std::filesystem::create_directories(assets / "MapA" / "Sounds", ec);
    // The chain stops at the first picture that fails, with `error` set by WritePng; pictures
    // written before it stay on disk.
    if (!engine::WritePng((assets / "Sprites" / "hero.png").string(), Paint(kHero, kHeroColours), error) ||
        !engine::WritePng((assets / "Sprites" / "ground.png").string(), Paint(kGround, kGroundColours),
                          error) ||
        !engine::WritePng((assets / "Sprites" / "earth.png").string(), Paint(Earth(), kGroundColours), error))
        return false;
    std::ofstream out(assets / "MapA" / "Sounds" / "jump.wav", std::ios::binary | std::ios::trunc);
    std::string wav = JumpWav();
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
        error = "cannot write " + (assets / "MapA" / "Sounds" / "jump.wav").string();
        return false;
    }
    return true;
}

}  // namespace mrv::app
