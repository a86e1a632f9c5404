// The demo's whole road on real servers on loopback: pack 1.0.0 and 1.0.1, boot, update, restart into the
// new content, start the game.
#include "host/demo_road.h"

#include <gtest/gtest.h>

#include "engine/debug.h"

TEST(DemoRoad, BootUpdateRestartAndGameStartOnTheNewContent) {
    mrv::DemoOptions o;
    o.content = MRV_SOURCE_DIR "/content/demo";
    o.virtualClock = true;
    o.pauseMsPerFrame = 1;  // lets loopback transfers progress between virtual frames
    o.lingerSeconds = 1;
    engine::Debug::SetConsoleOutput(false);
    mrv::DemoResult r = mrv::RunDemoRoad(o);
    engine::Debug::SetConsoleOutput(true);
    EXPECT_TRUE(r.ok) << r.summary;
    EXPECT_TRUE(r.missing.empty()) << r.summary;
    EXPECT_EQ(r.boots, 2) << r.summary;
}
