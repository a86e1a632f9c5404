// The native Lua modules on outside bytes. The first byte picks the entry: rapidjson.decode of the rest,
// pb.decode of the rest as a message with every kind of field, or pb.load of the rest as a descriptor set.
// Each must give a value or a clean error (nil + message, false + message, or a Lua error), never a crash.
#include <google/protobuf/descriptor.pb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "binding/binding.h"
#include "luamods/luamods.h"

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptorProto;

void AddField(gp::DescriptorProto* m, const char* name, int number, FD::Type type, bool repeated = false,
              const char* typeName = nullptr) {
    FD* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(repeated ? FD::LABEL_REPEATED : FD::LABEL_OPTIONAL);
    if (typeName) f->set_type_name(typeName);
}

std::string DescriptorSet() {
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* file = set.add_file();
    file->set_name("fuzz.proto");
    file->set_package("fuzz");
    file->set_syntax("proto2");
    gp::EnumDescriptorProto* kind = file->add_enum_type();
    kind->set_name("Kind");
    for (int i = 0; i < 3; ++i) {
        auto* v = kind->add_value();
        v->set_name(std::string("K") + std::to_string(i));
        v->set_number(i);
    }
    gp::DescriptorProto* m = file->add_message_type();
    m->set_name("Msg");
    AddField(m, "i32", 1, FD::TYPE_INT32);
    AddField(m, "s", 2, FD::TYPE_STRING);
    AddField(m, "b", 3, FD::TYPE_BYTES);
    AddField(m, "r", 4, FD::TYPE_SINT64, true);
    AddField(m, "k", 5, FD::TYPE_ENUM, false, ".fuzz.Kind");
    AddField(m, "child", 6, FD::TYPE_MESSAGE, false, ".fuzz.Msg");
    AddField(m, "list", 7, FD::TYPE_MESSAGE, true, ".fuzz.Msg");
    AddField(m, "d", 8, FD::TYPE_DOUBLE);
    AddField(m, "f", 9, FD::TYPE_FIXED32);
    AddField(m, "u", 10, FD::TYPE_UINT64);
    gp::DescriptorProto* entry = m->add_nested_type();
    entry->set_name("MapEntry");
    entry->mutable_options()->set_map_entry(true);
    AddField(entry, "key", 1, FD::TYPE_INT32);
    AddField(entry, "value", 2, FD::TYPE_STRING);
    AddField(m, "map", 11, FD::TYPE_MESSAGE, true, ".fuzz.Msg.MapEntry");
    return set.SerializeAsString();
}

struct Env {
    binding::LuaEnv env;
    binding::LuaRef run;
    Env() {
        luamods::AddBuiltins(env);
        env.Global().Set("descriptors", DescriptorSet());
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
                    local ok, v = pcall(pb.decode, 'fuzz.Msg', data)
                    if ok then pb.encode('fuzz.Msg', v) else assert(type(v) == 'string') end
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
