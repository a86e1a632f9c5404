// The demo's whole road on real servers on loopback: pack 1.0.0 and 1.0.1, boot, update, restart into the
// new content, start the game; its frames show the launcher, the download half-way and the walked player
// at the frame's centre.
#include "host/demo_road.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/debug.h"
#include "engine/render/render_target.h"

namespace {

const uint8_t* Pixel(const engine::FrameImage& f, int x, int y) {
    return &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
}

bool Near(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 30 && std::abs(p[1] - g) < 30 && std::abs(p[2] - b) < 30;
}

// Pixels of colour (r, g, b) inside the box.
int Count(const engine::FrameImage& f, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(Pixel(f, x, y), r, g, b);
    return n;
}

}  // namespace

TEST(DemoRoad, BootUpdateRestartAndGameStartOnTheNewContent) {
    mrv::DemoOptions o;
    o.content = MRV_SOURCE_DIR "/content/demo";
    o.virtualClock = true;
    o.pauseMsPerFrame = 1;  // lets loopback transfers progress between virtual frames
    o.lingerSeconds = 1;
    std::filesystem::path shots = std::filesystem::path(MRV_BINARY_DIR) / "demo_road_shots";
    std::filesystem::remove_all(shots);
    o.shotsDir = shots;
    engine::Debug::SetConsoleOutput(false);
    mrv::DemoResult r = mrv::RunDemoRoad(o);
    engine::Debug::SetConsoleOutput(true);
    EXPECT_TRUE(r.ok) << r.summary;
    EXPECT_TRUE(r.missing.empty()) << r.summary;
    EXPECT_EQ(r.boots, 2) << r.summary;

    engine::FrameImage login, download, walked;
    std::string error;
    ASSERT_TRUE(engine::ReadPng((shots / "1_login.png").string(), login, error)) << error;
    ASSERT_TRUE(engine::ReadPng((shots / "2_download.png").string(), download, error)) << error;
    ASSERT_TRUE(engine::ReadPng((shots / "4_walked.png").string(), walked, error)) << error;
    ASSERT_EQ(login.width, 1334);
    ASSERT_EQ(login.height, 750);
    // The launcher: its yellow title above the centre, white status text, the empty bar (grey at both ends).
    EXPECT_GT(Count(login, 467, 200, 867, 310, 242, 217, 115), 2000) << "no title";
    EXPECT_GT(Count(login, 367, 380, 967, 415, 255, 255, 255), 200) << "no status line";
    EXPECT_TRUE(Near(Pixel(login, 380, 455), 64, 71, 89)) << "the bar is not empty at the start";
    // Half-way: the bar's left end filled (green), its right end not.
    EXPECT_TRUE(Near(Pixel(download, 380, 455), 77, 191, 102)) << "no fill";
    EXPECT_TRUE(Near(Pixel(download, 950, 455), 64, 71, 89)) << "the bar is full";
    // The goal camera keeps the player (blue body) at the centre less its offset: feet 1.5 units (112 px)
    // below the centre, so the body around (667, 460).
    EXPECT_GT(Count(walked, 647, 440, 687, 480, 51, 102, 242), 400) << "the player is not at the centre";
}
