// mrv map build / render: turns map sources (PNG images and JSON) into the four map files that the
// bundles carry, and draws a built map with its spots, links and a found route into a PNG.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apps/mrv/commands.h"
#include "engine/base/debug.h"
#include "world_map/map_alpha.h"
#include "world_map/map_block.h"
#include "world_map/map_data.h"
#include "world_map/map_files.h"
#include "world_map/map_spot_path.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

// A decoded picture, rows from the top and without padding: pixel (x, y) starts at rgb[(y * w + x)
// * 3].
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

// Leaves by exception, so destructors still run on the way out; Build relies on this to remove its
// log listener.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "mrv map: %s\n", text.c_str());
    throw CLI::RuntimeError(1);
}

// An empty result means the file did not open; a file of zero bytes gives an empty vector instead,
// so callers can tell the two apart.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes every output through a temporary beside it, and renames only when all were written: a failed
// build leaves the earlier outputs as they were.
void WriteAll(const std::vector<std::pair<fs::path, std::vector<uint8_t>>>& outputs) {
    std::vector<fs::path> temps;
    // Errors are ignored on purpose: a temporary that was already renamed no longer exists under
    // this name.
    auto cleanup = [&] {
        std::error_code ec;
        for (const auto& t : temps) fs::remove(t, ec);
    };
    for (const auto& [p, bytes] : outputs) {
        std::error_code ec;
        // A failure here is not reported by itself, since opening the temporary in that folder
        // then fails and is reported below.
        fs::create_directories(p.parent_path(), ec);
        fs::path tmp = p;
        tmp += ".tmp";
        // Noted before writing starts, so a half-written temporary is removed too.
        temps.push_back(tmp);
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the check because buffered bytes may reach the disk only now, and a full
        // disk would show up here.
        out.close();
        if (!out) {
            cleanup();
            Fail("cannot write " + p.string());
        }
    }
    // temps[i] belongs to outputs[i], as both follow the same order. Each temporary lies in its
    // target's folder, so the rename stays within one directory and replaces an earlier file.
    for (size_t i = 0; i < outputs.size(); ++i) {
        std::error_code ec;
        fs::rename(temps[i], outputs[i].first, ec);
        if (ec) {
            cleanup();
            Fail("cannot write " + outputs[i].first.string() + ": " + ec.message());
        }
        std::printf("wrote %s (%zu bytes)\n", outputs[i].first.string().c_str(), outputs[i].second.size());
    }
}

// The header is read first: an image larger than the caps is refused before its pixels are decoded.
Image LoadPng(const fs::path& p, int maxW, int maxH, int64_t maxPixels) {
    Image img;
    int comp = 0;
    if (!stbi_info(p.string().c_str(), &img.w, &img.h, &comp))
        Fail("cannot read image " + p.string() + ": " + stbi_failure_reason());
    if (img.w > maxW || img.h > maxH || int64_t(img.w) * img.h > maxPixels)
        Fail(p.string() + " (" + std::to_string(img.w) + " x " + std::to_string(img.h) +
             ") is larger than the map bounds");
    // The final 3 asks for RGB whatever the file holds, so a greyscale image arrives with three
    // equal channels. comp receives the channel count of the file and is not used further.
    unsigned char* px = stbi_load(p.string().c_str(), &img.w, &img.h, &comp, 3);
    if (!px) Fail("cannot read image " + p.string() + ": " + stbi_failure_reason());
    img.rgb.assign(px, px + size_t(img.w) * size_t(img.h) * 3);
    stbi_image_free(px);
    return img;
}

// Parses by length, because the bytes have no terminating zero. The root must be an object since
// callers look up members on it directly.
rapidjson::Document LoadJson(const fs::path& p) {
    auto bytes = ReadFile(p);
    if (!bytes) Fail("cannot read " + p.string());
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (doc.HasParseError() || !doc.IsObject()) Fail(p.string() + " is no JSON object");
    return doc;
}

// Block cell of one pixel: bit 0 (blocked) when the pixel is dark (brightest channel below 128); bit 1
// when red stands 64 above green; bit 2 when blue stands 64 above green.
uint8_t CellOfPixel(const uint8_t* px) {
    // For example (200, 100, 100) is bright and red reaches 164, giving 2; (100, 20, 90) is dark
    // and both red and blue reach 84, giving 1 + 2 + 4 = 7.
    const int r = px[0], g = px[1], b = px[2];
    uint8_t v = std::max({r, g, b}) < 128 ? 1 : 0;
    if (r >= g + 64) v |= 2;
    if (b >= g + 64) v |= 4;
    return v;
}

// Turns each pixel into one cell in the same row order, then reads the result back with the map's
// own reader, so a file that reader refuses is never returned.
std::vector<uint8_t> BuildBlocks(const fs::path& src, int bound) {
    // The side limit is wide and the area limit is bound squared: with bound 1000 an image of 2000
    // x 500 passes this step and 2000 x 501 is refused.
    Image img = LoadPng(src, 32767, 32767, int64_t(bound) * bound);
    std::vector<uint8_t> cells(size_t(img.w) * size_t(img.h));
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = CellOfPixel(&img.rgb[i * 3]);
    auto bytes = MRV::files::WriteBlockFile(img.w, img.h, cells);
    MRV::MapBlock check;
    check.ResetStorage(bound, bound);
    if (!check.Parse(bytes)) Fail("block file did not read back");
    return bytes;
}

// Accepts both integers and fractions. The where text goes into the message to name the faulty
// spot.
float Number(const rapidjson::Value& v, const char* key, const std::string& where) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsNumber()) Fail(where + ": \"" + key + "\" is no number");
    return float(it->value.GetDouble());
}

// Checks the JSON step by step, fills a SpotFile and converts it to bytes. A missing "versioned",
// "header" or "links" keeps the SpotFile's default; "spots" must be present, though it may be
// empty.
std::vector<uint8_t> BuildSpots(const fs::path& src) {
    auto doc = LoadJson(src);
    MRV::files::SpotFile file;
    if (doc.HasMember("versioned") && doc["versioned"].IsBool()) file.versioned = doc["versioned"].GetBool();
    if (doc.HasMember("header")) {
        const auto& h = doc["header"];
        if (!h.IsArray() || h.Size() != 5) Fail(src.string() + ": \"header\" needs five numbers");
        for (rapidjson::SizeType i = 0; i < 5; ++i) {
            if (!h[i].IsNumber()) Fail(src.string() + ": \"header\" needs five numbers");
            file.header[i] = float(h[i].GetDouble());
        }
    }
    if (!doc.HasMember("spots") || !doc["spots"].IsArray()) Fail(src.string() + ": \"spots\" is no array");
    for (const auto& s : doc["spots"].GetArray()) {
        if (!s.IsObject()) Fail(src.string() + ": a spot is no object");
        MRV::files::SpotRecord r;
        // The id is read first so that messages about x and y can name the spot.
        r.id = int(Number(s, "id", "spot"));
        r.x = Number(s, "x", "spot " + std::to_string(r.id));
        r.y = Number(s, "y", "spot " + std::to_string(r.id));
        if (s.HasMember("important")) r.important = int(Number(s, "important", "spot"));
        file.spots.push_back(r);
    }
    if (doc.HasMember("links")) {
        if (!doc["links"].IsArray()) Fail(src.string() + ": \"links\" is no array");
        for (const auto& l : doc["links"].GetArray()) {
            if (!l.IsArray() || l.Size() != 2 || !l[0].IsInt() || !l[1].IsInt())
                Fail(src.string() + ": a link is no pair of ids");
            file.links.emplace_back(l[0].GetInt(), l[1].GetInt());
        }
    }
    // Done after both lists are complete, so a link may name a spot wherever it stands in the
    // array. insert reports false in second for an id already seen.
    std::set<int> ids;
    for (const auto& r : file.spots)
        if (!ids.insert(r.id).second)
            Fail(src.string() + ": spot id " + std::to_string(r.id) + " is used twice");
    for (const auto& [a, b] : file.links)
        if (!ids.count(a) || !ids.count(b))
            Fail(src.string() + ": the link [" + std::to_string(a) + ", " + std::to_string(b) +
                 "] names a spot that is not in \"spots\"");
    auto bytes = MRV::files::WriteSpotFile(file);
    MRV::MapSpotPath check;
    // Comparing the counts catches a reader that accepts the file but drops or merges spots.
    if (!check.Parse(bytes) || check.Spots().size() != file.spots.size())
        Fail(src.string() + ": the spot file did not read back");
    return bytes;
}

// Alpha cells from a greyscale image: every pixel above 0 becomes one record with its grey value.
std::vector<uint8_t> BuildAlpha(const fs::path& src) {
    // Cell positions are stored as int16_t, and these caps keep both in range. The pixel cap is
    // the product of the two sides, so it refuses nothing further.
    Image img = LoadPng(src, 32767, 1000, int64_t(32767) * 1000);
    std::vector<MRV::files::AlphaRecord> records;
    // Walks column by column, so the records are ordered by m first and then by n.
    for (int m = 0; m < img.w; ++m)
        for (int n = 0; n < img.h; ++n) {
            const uint8_t* px = &img.rgb[(size_t(n) * img.w + m) * 3];
            // The sum is an int and cannot wrap at 255. Division rounds down: (1, 1, 0) gives 0
            // and so no record.
            const uint8_t grey = uint8_t((px[0] + px[1] + px[2]) / 3);
            if (grey > 0) records.push_back({int16_t(m), int16_t(n), grey});
        }
    return MRV::files::WriteAlphaFile(records);
}

// Validates the text with MapData, then writes the source JSON again with an indent of two spaces.
// The output keeps the members of the source, as it is made from the JSON and not from the MapData
// object.
std::vector<uint8_t> BuildDescription(const fs::path& src, int bound) {
    auto bytes = ReadFile(src);
    if (!bytes) Fail("cannot read " + src.string());
    std::string text(bytes->begin(), bytes->end());
    // These limits are static members shared by all MapData objects, so they are set before the
    // checking object prepares its storage.
    MRV::MapData::MaxWidth = MRV::MapData::MaxHeight = bound;
    MRV::MapData check;
    check.ResetStorage();
    if (!check.Parse(text)) Fail(src.string() + " is no sound map description (see the error above)");
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buf);
    writer.SetIndent(' ', 2);
    doc.Accept(writer);
    std::string json = std::string(buf.GetString(), buf.GetSize()) + "\n";
    return std::vector<uint8_t>(json.begin(), json.end());
}

// Builds the parts in memory, and writes only after all sources found have been converted without
// a logged error. A fault in one part therefore keeps the others from being written as well.
void Build(const fs::path& src, const fs::path& out, const std::string& code, int bound) {
    // The code becomes part of file names, so separators and dots are refused: "../town" or
    // "town.x" fails, "town" passes.
    if (code.empty() || code.find_first_of("/\\.") != std::string::npos)
        Fail("map code must be a plain name");
    struct Part {
        std::string source;
        fs::path target;
        // A plain function pointer, so builders that need no bound are wrapped in lambdas without
        // captures that drop the second argument.
        std::vector<uint8_t> (*build)(const fs::path&, int);
    };
    const Part parts[] = {
        {code + ".blocks.png", out / (code + ".x.bytes"), BuildBlocks},
        {code + ".spots.json", out / (code + ".fin.bytes"),
         [](const fs::path& s, int) { return BuildSpots(s); }},
        {code + ".alpha.png", out / "alphadata" / (code + ".alpha.bytes"),
         [](const fs::path& s, int) { return BuildAlpha(s); }},
        {code + ".map.json", out / (code + ".nmp.json"), BuildDescription},
    };
    // A reader that logs an error while checking a part has found a fault even when it returns a value.
    int errors = 0;
    uint64_t listener =
        engine::Debug::AddLogListener([&errors](const std::string&, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) ++errors;
        });
    // Removes the listener on normal return and when Fail throws. Left registered, it would write
    // to errors after that local is gone.
    struct Unlisten {
        uint64_t id;
        ~Unlisten() { engine::Debug::RemoveLogListener(id); }
    } unlisten{listener};
    std::vector<std::pair<fs::path, std::vector<uint8_t>>> outputs;
    for (const Part& p : parts) {
        // A missing source is no fault: its part is left out, and an output built earlier for it
        // stays untouched.
        if (!fs::exists(src / p.source)) {
            std::printf("no %s: skipped\n", (src / p.source).string().c_str());
            continue;
        }
        outputs.emplace_back(p.target, p.build(src / p.source, bound));
    }
    if (outputs.empty()) Fail("no map source for " + code + " in " + src.string());
    // Checked before WriteAll, because a logged error must stop the build even if the builder
    // returned bytes.
    if (errors > 0) Fail("the sources of " + code + " have faults (see the errors above); nothing written");
    WriteAll(outputs);
}

// --- rendering ---

struct Canvas {
    int w, h;
    std::vector<uint8_t> rgb;
    // Starts all white, since every channel is filled with 255.
    Canvas(int w, int h) : w(w), h(h), rgb(size_t(w) * h * 3, 255) {}
    // Clips to the canvas, so the shapes below may run over an edge without checks of their own.
    // The colour is 0xRRGGBB: 0xE08000 is stored as 224, 128, 0.
    void Put(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
    void Rect(int x, int y, int s, uint32_t c) {
        for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) Put(x + dx, y + dy, c);
    }
    // Tests each pixel of the surrounding square against the radius; r = 2 sets 13 pixels.
    void Disc(int cx, int cy, int r, uint32_t c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r) Put(cx + dx, cy + dy, c);
    }
    // Bresenham's line for all directions, both ends included. From (0, 0) to (3, 1), err starts
    // at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    void Line(int x0, int y0, int x1, int y1, uint32_t c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        // The guard ends the loop after 4194304 pixels even if the end point has not been reached.
        for (int err = dx + dy, guard = 0; guard < 1 << 22; ++guard) {
            Put(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            // Taken before either update, so both tests see the same error and a diagonal step can
            // move x and y together.
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
};

// The later test wins: a free cell with both bits gets its own violet, while a blocked cell with
// both looks the same as one with the blue bit alone.
uint32_t CellColour(uint8_t v, bool blocked) {
    uint32_t base = blocked ? 0x303030 : 0xF4F4F0;
    if (v & 2) base = blocked ? 0x702828 : 0xF4C8C8;
    if (v & 4) base = blocked ? 0x283070 : ((v & 2) ? 0xE0C0F0 : 0xC8D4F4);
    return base;
}

// Draws in layers, later ones on top: cells, links, spots, then the routes and their end markers.
// The block file is required; without the spot or alpha file that layer is missing and the picture
// is still written.
void Render(const fs::path& dir, const std::string& code, const fs::path& out, const std::string& route,
            int bound) {
    auto blockBytes = ReadFile(dir / (code + ".x.bytes"));
    if (!blockBytes) Fail("no block file " + (dir / (code + ".x.bytes")).string());
    MRV::MapBlock grid;
    grid.ResetStorage(bound, bound);
    grid.OnBlocksLoaded(&*blockBytes);
    // The loader returns no result here, so success is read from IsPrepared.
    if (!grid.IsPrepared) Fail("the block file did not read (see the error above)");
    MRV::MapSpotPath spots;
    // Passes a pointer to the local grid, which is declared earlier and therefore outlives spots.
    spots.SetBlockGrid(&grid);
    if (auto b = ReadFile(dir / (code + ".fin.bytes"))) spots.OnSpotPathsLoaded(&*b);
    MRV::MapAlpha alpha;
    if (auto b = ReadFile(dir / "alphadata" / (code + ".alpha.bytes"))) alpha.OnAlphaLoaded(&*b);

    const int W = grid.Width(), H = grid.Height();
    // Picks 1 to 12 pixels a cell, aiming at 1200 for the longer side: 300 x 200 cells give 4, 50
    // x 50 would give 24 and is held at 12, and 2000 cells give 0, raised to 1. The inner 1 avoids
    // dividing by zero on an empty grid.
    const int s = std::max(1, std::min(12, 1200 / std::max({W, H, 1})));
    Canvas c(W * s, H * s);
    for (int n = 0; n < H; ++n)
        for (int m = 0; m < W; ++m) {
            uint32_t col = CellColour(grid.QueryBlockMN(m, n), grid.IsBlocked(m, n));
            if (alpha.IsAlpha(m, n) && !grid.IsBlocked(m, n)) {
                const int a = alpha.Get(MRV::MapAlpha::Key(m, n));  // fade towards green by the alpha value
                // Moves a/400 of the way to the target: with a = 200 a channel of 244 heading for
                // 64 becomes 244 - 90 = 154.
                auto mix = [&](int from, int to) { return uint32_t(from + (to - from) * a / 400); };
                col =
                    mix(col >> 16 & 255, 0x40) << 16 | mix(col >> 8 & 255, 0xC0) << 8 | mix(col & 255, 0x40);
            }
            c.Rect(m * s, n * s, s, col);
        }
    // Maps a cell index to the pixel in the middle of its square: with s = 4, cell 10 gives 42.
    auto centre = [&](int v) { return v * s + s / 2; };
    for (const auto& [id, list] : spots.m_vecFinderLiner()) {
        auto a = spots.FindSpot(id);
        for (int other : list) {
            auto b = spots.FindSpot(other);
            // A link with an end that FindSpot does not know is left out.
            if (a && b)
                c.Line(centre(a->fPointX), centre(a->fPointY), centre(b->fPointX), centre(b->fPointY),
                       0x3070D0);
        }
    }
    // Spots come after the links so that the discs cover the line ends. A radius of at least 2
    // keeps them visible at one pixel a cell.
    for (const auto& p : spots.Spots())
        c.Disc(centre(p->fPointX), centre(p->fPointY), std::max(2, s),
               p->iImportantIndex ? 0xE08000 : 0x10A030);

    if (!route.empty()) {
        int x1, y1, x2, y2;
        if (std::sscanf(route.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4)
            Fail("--route wants x1,y1,x2,y2");
        auto path = MRV::MapBlock::GetRouterDataArr(grid.Routerx(x1, y1, x2, y2).get());
        if (path) {
            // Starts from the requested cell, so the first segment joins it to the first point of
            // the route.
            int px = x1, py = y1;
            for (const auto& p : *path) {
                c.Line(centre(px), centre(py), centre(p.x), centre(p.y), 0xD02020);
                px = p.x, py = p.y;
            }
            std::printf("grid route (%d,%d) -> (%d,%d): %zu steps\n", x1, y1, x2, y2, path->size());
        } else {
            std::printf("grid route (%d,%d) -> (%d,%d): none\n", x1, y1, x2, y2);
        }
        // A plan without a first spot counts as no route, since everything below starts from that
        // spot.
        if (auto plan = spots.FindNearPointer(x1, y1, x2, y2); plan && plan->pointer) {
            auto chain = MRV::MapSpotPath::GetRouterDataArr(plan->reuterArr.get());
            std::printf("spot route: first spot %d at (%d,%d), then %zu spots\n", plan->pointer->key,
                        plan->pointer->fPointX, plan->pointer->fPointY, chain ? chain->size() : 0);
            int px = plan->pointer->fPointX, py = plan->pointer->fPointY;
            // A missing chain becomes an empty list: the first spot has then been printed, but no
            // segment is drawn.
            for (const auto& p : chain.value_or(MRV::PointArray{})) {
                // Shifted by one pixel both ways, so this route stays visible where it runs along
                // the grid route.
                c.Line(centre(px) + 1, centre(py) + 1, centre(p.x) + 1, centre(p.y) + 1, 0x9020B0);
                px = p.x, py = p.y;
            }
        } else {
            std::printf("spot route: none\n");
        }
        // Drawn last so that no route covers them: a disc marks the start and a square of side 2 *
        // s the goal.
        c.Disc(centre(x1), centre(y1), std::max(2, s), 0xD02020);
        c.Rect(centre(x2) - s, centre(y2) - s, 2 * s, 0xD02020);
    }
    // The last argument is the length of a row in bytes, three for each pixel as the rows have no
    // padding. A result of 0 means failure.
    if (!stbi_write_png(out.string().c_str(), c.w, c.h, 3, c.rgb.data(), c.w * 3))
        Fail("cannot write " + out.string());
    std::printf("wrote %s (%d x %d, %d pixels a cell; %zu spots)\n", out.string().c_str(), c.w, c.h, s,
                spots.Spots().size());
}

}  // namespace

void AddMapCommand(CLI::App& app) {
    auto* map = app.add_subcommand("map", "build map files from sources, draw a built map");
    map->require_subcommand(1);

    auto* build = map->add_subcommand("build",
                                      "build CODE.x.bytes, CODE.fin.bytes, alphadata/CODE.alpha.bytes "
                                      "and CODE.nmp.json from the sources in SRC");
    // Static because the callbacks run after this function returns and capture nothing. build and
    // render share code and bound, which cannot clash since require_subcommand(1) admits one of
    // them per call.
    static std::string src, out, code, dir, png, route;
    static int bound = 1000;
    build
        ->add_option("SRC", src,
                     "source folder: CODE.blocks.png, CODE.spots.json, CODE.alpha.png, CODE.map.json")
        ->required()
        ->check(CLI::ExistingDirectory);
    build->add_option("CODE", code, "map code")->required();
    build->add_option("--out", out, "output folder (the MapAttr folder of the content)")->required();
    build->add_option("--bound", bound, "map bound in cells (both ways)");
    build->callback([] { Build(src, out, code, bound); });

    auto* render = map->add_subcommand("render", "draw blocks, spots, links and a found route into a PNG");
    render->add_option("DIR", dir, "folder of the built map files")
        ->required()
        ->check(CLI::ExistingDirectory);
    render->add_option("CODE", code, "map code")->required();
    render->add_option("--out", png, "PNG file to write")->required();
    render->add_option("--route", route, "x1,y1,x2,y2: draw the grid route and the spot route between them");
    render->add_option("--bound", bound, "map bound in cells (both ways)");
    render->callback([] { Render(dir, code, png, route, bound); });
}

}  // namespace mrv::app
