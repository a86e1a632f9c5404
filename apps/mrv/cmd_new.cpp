// mrv new DIR: writes a starter game (launcher, GameMain, a map, pack.json, a test) that
// `mrv run --src DIR` starts at once.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/mrv/commands.h"
#include "apps/mrv/embedded_files.h"
#include "apps/mrv/support/starter_art.h"
#include "binding/registry.h"
#include "host/lua_exports.h"
#include "world_map/map_files.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

// The text goes to stderr and the exception carries kExitFailed out through the CLI parser, so no
// caller needs to test a result. Being noreturn, it can end a branch.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "mrv new: %s\n", text.c_str());
    throw CLI::RuntimeError(kExitFailed);
}

// Makes the parent folders, then replaces the file whole. A folder error in ec is not tested
// because the open then fails and sets the stream's fail state. The stream is closed before the
// test so that a failed flush counts too.
void Write(const fs::path& p, const void* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) Fail("cannot write " + p.string());
}

// Map 1001 of the starter: a 40 x 20 cell grid walled round with a wall across the middle that has a gap,
// and three spots linked in a row.
void WriteStarterMap(const fs::path& mapAttr) {
    const int w = 40, h = 20;
    std::vector<uint8_t> cells(static_cast<size_t>(w) * h, 0);
    // Cells are row by row, cell (m, n) at n * w + m, and 1 is wall. This closes the first and
    // last rows, the next loop the first and last columns.
    for (int m = 0; m < w; ++m) cells[m] = cells[static_cast<size_t>(h - 1) * w + m] = 1;
    for (size_t n = 0; n < static_cast<size_t>(h); ++n) cells[n * w] = cells[n * w + w - 1] = 1;
    // The wall fills column 20 in rows 0 to 15. Row 19 is border, so rows 16 to 18 stay open, and
    // the middle spot at (20, 17) lies in that gap.
    for (int n = 0; n < h - 4; ++n) cells[n * w + 20] = 1;
    auto blocks = MRV::files::WriteBlockFile(w, h, cells);
    Write(mapAttr / "1001.x.bytes", blocks.data(), blocks.size());

    MRV::files::SpotFile spots;
    spots.spots = {{1, 2.0f, 2.0f, 1}, {2, 20.0f, 17.0f, 0}, {3, 37.0f, 17.0f, 1}};
    spots.links = {{1, 2}, {2, 3}};
    auto fin = MRV::files::WriteSpotFile(spots);
    Write(mapAttr / "1001.fin.bytes", fin.data(), fin.size());

    std::vector<MRV::files::AlphaRecord> alpha{{25, 10, 128}, {26, 10, 128}};
    auto a = MRV::files::WriteAlphaFile(alpha);
    Write(mapAttr / "alphadata" / "1001.alpha.bytes", a.data(), a.size());
}

}  // namespace

void AddNewCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("new", "write a starter game into DIR (then: mrv run --src DIR)");
    auto dir = std::make_shared<std::string>();
    auto force = std::make_shared<bool>(false);
    cmd->add_option("DIR", *dir, "folder for the new game (must not exist or be empty)")->required();
    cmd->add_flag("--force", *force,
                  "write into a folder that is not empty (files of the starter are replaced)");
    cmd->callback([dir, force] {
        fs::path root(*dir);
        std::error_code ec;
        if (fs::exists(root, ec) && !(fs::is_directory(root, ec) && fs::is_empty(root, ec)) && !*force)
            Fail(root.string() + " exists and is not empty (--force writes into it)");
        int count = 0;
        for (const EmbeddedFile* f = kStarterFiles; f->path; ++f, ++count) {
            std::string text = f->text;
            Write(root / f->path, text.data(), text.size());
        }
        WriteStarterMap(root / "AssetsPackage" / "MapAttr");
        if (std::string error; !WriteStarterArt(root / "AssetsPackage", error)) Fail(error);
        // What `mrv docs lua-stubs` writes: the lint configuration and the editor annotations of this
        // build's exports.
        binding::Registry exports;
        RegisterAllExports(exports);
        for (const auto& [name, text] : {std::pair{".luacheckrc", exports.LuacheckConfig()},
                                         std::pair{"mrv_api.lua", exports.LuaStubs()}})
            Write(root / name, text.data(), text.size());
        // The game's own signing key, outside AssetsPackage and out of version control: mrv pack signs
        // res_map.txt with it, and hosts check with the public key (res_map_public_key).
        const fs::path key = root / kSourceSigningKey;
        std::string publicKey;
        if (fs::exists(key, ec)) {
            publicKey = "(kept: " + key.string() + ")";
        } else {
            publicKey = WriteSigningKeyPair(key);
            Write(root / "keys" / ".gitignore", "signing.key\n", 12);
        }
        std::printf("wrote a starter game to %s (%d files)\n", root.string().c_str(), count + 9);
        std::printf("signing key: %s; res_map_public_key for its hosts: %s\n", key.string().c_str(),
                    publicKey.c_str());
        std::printf(
            "next: mrv play --src %s (a window; --watch reloads your edits), or mrv run --src %s "
            "--frames 120 (headless)\n",
            root.string().c_str(), root.string().c_str());
    });
}

}  // namespace mrv::app
