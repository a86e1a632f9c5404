// The native Lua modules on outside bytes. The first byte picks the entry: rapidjson.decode of the rest,
// pb.decode of the rest as a message with every kind of field, or pb.load of the rest as a descriptor set.
// Each must give a value or a clean error (nil + message, false + message, or a Lua error), never a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "binding/binding.h"
#include "driver/report_trim.h"
#include "luamods/luamods.h"
#include "support/pb_item_descriptors.h"

namespace {

struct Env {
    binding::LuaEnv env;
    binding::LuaRef run;
    Env() {
        luamods::AddBuiltins(env);
        // proto2, so the enum field is closed.
        env.Global().Set("descriptors", mrv::test::ItemDescriptorSet("proto2"));
        run = env.DoString(R"(
            local json, pb = require('rapidjson'), require('pb')
            assert(pb.load(descriptors))
            return function(mode, data)
                if mode == 0 then
                    local v, err = json.decode(data)
                    if v == nil then assert(type(err) == 'string') return end
                    local again = json.decode(json.encode(v))
                    assert(again ~= nil)
                elseif mode == 1 then
                    local ok, v = pcall(pb.decode, 'test.Item', data)
                    if ok then pb.encode('test.Item', v) else assert(type(v) == 'string') end
                else
                    local ok, err = pb.load(data)
                    assert(ok or type(err) == 'string')
                end
            end
        )",
                           "fuzz")[0];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static Env e;
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        e.run.Call(static_cast<int>(data[0] % 3), rest);
    } catch (const binding::LuaError& err) {
        // A failed check inside the harness, not a clean error of a module.
        std::fprintf(stderr, "%s\n", err.what());
        std::abort();
    }
    e.env.Tick();
    return 0;
}
