// mrv play in a real window on a virtual X display: synthetic key presses (xdotool) walk the scene's hero,
// and the window's last frame equals the headless drawing of the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/golden.h"

namespace {

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlayWindow, KeysWalkTheHeroAndTheWindowMatchesTheHeadlessFrame) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/install-deps.sh)";
    std::filesystem::path out = std::filesystem::path(MRV_BINARY_DIR) / "play_xvfb";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string mrv = std::string(MRV_BINARY_DIR) + "/bin/mrv";
    std::string scene = std::string(MRV_SOURCE_DIR) + "/tests/render/scripts/play_scene.lua";
    // The key goes down once the window exists and stays down; the scene counts its own steps and quits.
    // The X and GL libraries keep allocations to the end of the process: not leaks of ours.
    std::ofstream(out / "run.sh") << "set -e\n"
                                  << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" << mrv
                                  << "' play --script '" << scene
                                  << "' --width 320 --height 240 --final-shot '"
                                  << (out / "play.png").string() << "' > '" << (out / "play.log").string()
                                  << "' 2>&1 &\n"
                                  << "pid=$!\n"
                                  << "wid=$(xdotool search --sync --name 'mrv play' | head -n 1)\n"
                                  << "xdotool mousemove --window \"$wid\" 20 20\n"
                                  << "xdotool windowfocus \"$wid\" || true\n"
                                  << "xdotool keydown Right\n"
                                  << "wait $pid\n";
    std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh '" + (out / "run.sh").string() + "' > '" +
                      (out / "xvfb.log").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::string log = ReadText(out / "play.log");
    ASSERT_EQ(rc, 0) << log << ReadText(out / "xvfb.log");
    EXPECT_NE(log.find("hero moved from -3.0 to -1.0"), std::string::npos) << log;

    engine::FrameImage window, headless;
    std::string error;
    ASSERT_TRUE(engine::ReadPng((out / "play.png").string(), window, error)) << error;
    ASSERT_TRUE(engine::ReadPng((out / "play.png.headless.png").string(), headless, error)) << error;
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 240);
    double differ = golden::DifferentShare(window, headless, 40);
    EXPECT_LE(differ, 0.01) << differ * 100
                            << "% of the pixels differ between the window and the headless frame";
    // The goal camera keeps the hero at the centre less its offset (one unit up, 24 px per unit): its
    // left half (red) at (154, 144). The post at (0, 2) stands one unit right of and above the camera
    // (-1, 1): at (184, 96).
    const uint8_t* p = golden::Pixel(window, 154, 144);
    EXPECT_TRUE(p[0] > 200 && p[1] < 60) << "the hero is not where the camera keeps it";
    p = golden::Pixel(window, 184, 96);
    EXPECT_TRUE(p[1] > 200 && p[0] < 60) << "the post is not where the camera shows it";
}

TEST(PlayWindow, TypedTextGoesToTheFieldWithTheKeyboardAndNotToTheHero) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/install-deps.sh)";
    std::filesystem::path out = std::filesystem::path(MRV_BINARY_DIR) / "play_xvfb_type";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string mrv = std::string(MRV_BINARY_DIR) + "/bin/mrv";
    std::string scene = std::string(MRV_SOURCE_DIR) + "/tests/render/scripts/type_scene.lua";
    std::string log = (out / "play.log").string();
    // Keys go only once the scene says its entry has the focus, so none can arrive before it.
    std::ofstream(out / "run.sh") << "set -e\n"
                                  << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" << mrv
                                  << "' play --script '" << scene << "' --width 320 --height 240 > '" << log
                                  << "' 2>&1 &\n"
                                  << "pid=$!\n"
                                  << "wid=$(xdotool search --sync --name 'mrv play' | head -n 1)\n"
                                  << "for i in $(seq 300); do grep -q 'type_scene: ready' '" << log
                                  << "' && break; sleep 0.1; done\n"
                                  << "xdotool mousemove --window \"$wid\" 20 20\n"
                                  << "xdotool windowfocus \"$wid\" || true\n"
                                  << "xdotool type --delay 30 'dab'\n"
                                  << "xdotool key BackSpace\n"
                                  << "xdotool type --delay 30 'd'\n"
                                  << "xdotool key Return\n"
                                  << "xdotool type --delay 30 'ad'\n"
                                  << "xdotool key BackSpace\n"
                                  << "xdotool type --delay 30 'a'\n"
                                  << "xdotool key Return\n"
                                  << "wait $pid\n";
    std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh '" + (out / "run.sh").string() + "' > '" +
                      (out / "xvfb.log").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::string text = ReadText(log);
    ASSERT_EQ(rc, 0) << text << ReadText(out / "xvfb.log");
    EXPECT_NE(text.find("type_scene: typed 'dad' then 'aa', moved false"), std::string::npos) << text;
}

// mrv new, then mrv play --src: the starter game in a window. The right arrow walks the hero; the goal
// camera keeps it at the frame's centre less its offset while the ground scrolls under it.
TEST(PlayWindow, StarterFromItsSourceFolderWalksWithTheCameraOnTheHero) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/install-deps.sh)";
    std::filesystem::path out = std::filesystem::path(MRV_BINARY_DIR) / "play_src_xvfb";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string mrv = std::string(MRV_BINARY_DIR) + "/bin/mrv";
    ASSERT_EQ(std::system(("'" + mrv + "' new '" + (out / "game").string() + "' > /dev/null").c_str()), 0);
    std::string log = (out / "play.log").string();
    std::ofstream(out / "run.sh") << "set -e\n"
                                  << "export XDG_CACHE_HOME='" << (out / "cache").string() << "'\n"
                                  << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" << mrv
                                  << "' play --src '" << (out / "game").string()
                                  << "' --width 320 --height 240 --frames 300 --shot 150:'"
                                  << (out / "start.png").string() << "' --final-shot '"
                                  << (out / "end.png").string() << "' > '" << log << "' 2>&1 &\n"
                                  << "pid=$!\n"
                                  << "wid=$(xdotool search --sync --name 'mrv play' | head -n 1)\n"
                                  << "for i in $(seq 300); do grep -q 'GameMain: started' '" << log
                                  << "' && break; sleep 0.1; done\n"
                                  << "xdotool windowfocus \"$wid\" || true\n"
                                  << "xdotool keydown Right\n"
                                  << "wait $pid\n";
    std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh '" + (out / "run.sh").string() + "' > '" +
                      (out / "xvfb.log").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::string text = ReadText(log);
    ASSERT_EQ(rc, 0) << text << ReadText(out / "xvfb.log");
    ASSERT_NE(text.find("GameMain: started on content"), std::string::npos) << text;

    engine::FrameImage start, end;
    std::string error;
    ASSERT_TRUE(engine::ReadPng((out / "start.png").string(), start, error)) << error;
    ASSERT_TRUE(engine::ReadPng((out / "end.png").string(), end, error)) << error;
    // 30 px per unit: the hero's feet 1.5 units below the centre (y 165), its red shirt around (160, 140).
    auto shirt = [](const engine::FrameImage& f) {
        int n = 0;
        for (int y = 128; y < 152; ++y)
            for (int x = 148; x < 172; ++x) {
                const uint8_t* p = golden::Pixel(f, x, y);
                n += p[0] > 170 && p[1] < 100 && p[2] < 100;
            }
        return n;
    };
    EXPECT_GT(shirt(start), 15) << "the hero is not at the centre at the start";
    EXPECT_GT(shirt(end), 15) << "the hero is not at the centre after walking";
    // The ground (below the feet) moved under the hero: it walked.
    engine::FrameImage a = start, b = end;
    a.rgba.assign(start.rgba.begin() + 170 * 320 * 4, start.rgba.end());
    b.rgba.assign(end.rgba.begin() + 170 * 320 * 4, end.rgba.end());
    a.height = b.height = 240 - 170;
    EXPECT_GT(golden::DifferentShare(a, b, 10), 0.05) << "the ground did not scroll: the hero did not walk";
}

// mrv demo --window: the whole road (serve, boot, update, restart, game) in a window of its own, with no
// other flag needed; --linger ends it once the game has run a second.
TEST(PlayWindow, DemoWindowRunsTheRoadToTheGame) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/install-deps.sh)";
    std::filesystem::path out = std::filesystem::path(MRV_BINARY_DIR) / "demo_xvfb";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string mrv = std::string(MRV_BINARY_DIR) + "/bin/mrv";
    std::string log = (out / "demo.log").string();
    std::ofstream(out / "run.sh")
        << "set -e\n"
        << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" << mrv
        << "' demo --window --width 400 --height 240 --linger 1 --quiet > '" << log << "' 2>&1 &\n"
        << "pid=$!\n"
        // A search may meet a window that goes away under it (BadWindow): try again.
        << "for i in $(seq 100); do xdotool search --name 'mrv demo' > '" << (out / "window.txt").string()
        << "' 2>/dev/null && break; sleep 0.1; done\n"
        << "wait $pid\n";
    std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh '" + (out / "run.sh").string() + "' > '" +
                      (out / "xvfb.log").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::string text = ReadText(log);
    ASSERT_EQ(rc, 0) << text << ReadText(out / "xvfb.log");
    EXPECT_FALSE(ReadText(out / "window.txt").empty()) << "no window named mrv demo";
    EXPECT_NE(text.find("[x] GameMain.Start on 1.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("game: started"), std::string::npos) << text;
}

}  // namespace
