// The frame profiler: its trace is JSON that the summary of `mrv profile` reads back, with the world's
// phase spans, spans across frames named at their end, counters, and Lua samples naming the function that
// ran (in coroutines made after sampling began, too).
#include <gtest/gtest.h>

#include <lua.hpp>

#include "devtools/profile_summary.h"
#include "devtools/profiler.h"
#include "engine/scene/world.h"
#include "support/temp_folder.h"

namespace {

const devtools::PhaseRow* Phase(const devtools::ProfileSummary& s, const std::string& name) {
    for (const auto& r : s.phases)
        if (r.name == name) return &r;
    return nullptr;
}

TEST(Profiler, TraceOfFramesSpansCountersAndLuaSamples) {
    mrv::test::TempFolder temp("mrv-profiler");
    std::string path = temp.P("trace.json");
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    {
        devtools::Profiler profiler(path);
        ASSERT_TRUE(profiler.ok());
        engine::WorldOptions wo;
        wo.virtualClock = true;
        wo.loadPrefs = false;
        engine::World world(wo);
        world.SetTracer(&profiler);
        uint64_t load = profiler.AsyncBegin("bundle load", "bundles");
        profiler.SampleLua(L);
        ASSERT_EQ(luaL_dostring(L, R"(
            local function spin(n) local s = 0 for i = 1, n do s = s + i % 3 end return s end
            local co = coroutine.create(function() for _ = 1, 3 do spin(30000) coroutine.yield() end end)
            while coroutine.resume(co) and coroutine.status(co) ~= "dead" do end
        )"),
                  LUA_OK);
        for (int i = 0; i < 3; ++i) {
            world.Step();
            profiler.Counter("Lua heap KB", lua_gc(L, LUA_GCCOUNT));
        }
        profiler.AsyncEnd(load, "bundle load mapa.assetbundle");
        profiler.AsyncBegin("never ends", "bundles");
        world.SetTracer(nullptr);
        profiler.StopSampling(L);
        ASSERT_TRUE(profiler.Finish());
    }
    lua_close(L);

    devtools::ProfileSummary s;
    std::string error;
    ASSERT_TRUE(devtools::SummariseProfile(mrv::test::TempFolder::Slurp(path), s, error)) << error;
    for (const char* name : {"frame", "fixed steps", "Update", "frame tasks", "LateUpdate", "GUI"}) {
        const devtools::PhaseRow* row = Phase(s, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->count, 3u) << name;
    }
    const devtools::PhaseRow* load = Phase(s, "bundle load mapa.assetbundle");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->category, "bundles");
    EXPECT_EQ(Phase(s, "never ends"), nullptr);
    // 90000 loop passes of a few instructions each: dozens of samples, all in spin.
    ASSERT_FALSE(s.samples.empty());
    EXPECT_GE(s.totalSamples, 20u);
    EXPECT_EQ(s.samples[0].function.substr(s.samples[0].function.find(':')), ":2:spin");
    ASSERT_EQ(s.counters.size(), 1u);
    EXPECT_EQ(s.counters[0].count, 3u);
    EXPECT_GT(s.counters[0].max, 0);

    std::string tables = devtools::ProfileTables(s, 100);
    EXPECT_NE(tables.find("frame tasks"), std::string::npos);
    EXPECT_NE(tables.find(":2:spin"), std::string::npos);
}

TEST(Profiler, SummaryRefusesWhatIsNoTrace) {
    devtools::ProfileSummary s;
    std::string error;
    EXPECT_FALSE(devtools::SummariseProfile("{\"traceEvents\": [", s, error));
    EXPECT_NE(error.find("not JSON"), std::string::npos);
    EXPECT_FALSE(devtools::SummariseProfile("{\"events\": []}", s, error));
    EXPECT_NE(error.find("traceEvents"), std::string::npos);
    // Odd events are skipped, not trusted: a negative duration counts as none.
    EXPECT_TRUE(devtools::SummariseProfile(
        R"([{"ph":"X","name":"a","dur":-5},{"ph":"X"},7,{"ph":"e","name":"b","id":3,"ts":1}])", s, error));
    ASSERT_EQ(s.phases.size(), 1u);
    EXPECT_EQ(s.phases[0].totalMs, 0);
}

}  // namespace
