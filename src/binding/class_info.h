#pragma once
// What the registry knows of an exported type, and how a host object sits inside a Lua userdata.
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class Object;
}

namespace binding {

class Registry;
struct ClassInfo;
struct MemberFn;

// Lua-side name of a C++ type, for documentation and error messages.
using TypeNameFn = std::string (*)(const Registry*);

// Where a call's arguments are on the stack. selfIdx 0 means no self.
struct CallSite {
    const MemberFn* member;
    int selfIdx;
    int firstArg;
    int nargs;
};

// One callable of an overload set: type-erased invoker plus its Lua-visible signature.
struct Overload {
    using InvokeFn = int (*)(lua_State*, const void* fn, const CallSite&);
    using MatchFn = bool (*)(lua_State*, const CallSite&, bool strict);
    InvokeFn invoke = nullptr;
    MatchFn match = nullptr;
    std::shared_ptr<const void> fn;
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number (params-style)
    std::vector<TypeNameFn> params;
    std::vector<TypeNameFn> results;
};

// A named member: one or more overloads chosen by argument count and Lua types.
struct MemberFn {
    std::string displayName;  // "MRV.MapBlock.GetCell"
    std::vector<Overload> overloads;
    // Runs the call (inside the caller's protected region); pushes the results and returns their count.
    int Dispatch(lua_State* L, const CallSite& cs) const;
};

struct PropertyInfo {
    std::unique_ptr<MemberFn> get;
    std::unique_ptr<MemberFn> set;
    TypeNameFn type = nullptr;
    bool isEvent = false;
};

struct BaseLink {
    std::type_index base;
    void* (*up)(void*);    // derived* -> base*
    void* (*down)(void*);  // base* -> derived* (the object is known to be a derived)
    mutable const ClassInfo* resolved = nullptr;  // set when installed
};

inline constexpr uint64_t kHolderMagic = 0x6d72762e686f6c64ull;

// The payload of every host-object userdata. Value types keep their copy right after the holder.
struct Holder {
    uint64_t magic = kHolderMagic;
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;
    std::shared_ptr<void> owner;  // empty for values and for objects of static lifetime
};

// What the reference says of a member beyond its signature.
struct MemberNote {
    std::string sentence;             // one sentence: what it does
    std::vector<std::string> params;  // parameter names, for overloads with as many parameters
    std::string returns;              // what comes back, when there is something to say
};

struct ClassInfo {
    std::string name;      // "MapBlock"
    std::string ns;        // "MRV", "Engine", "" (none)
    std::string fullName;  // "MRV.MapBlock"
    std::type_index type;
    bool isValue = false;
    bool container = false;  // live container or event: has a metatable but no CS entry
    size_t valueSize = 0;
    size_t valueAlign = 1;
    void (*destroyValue)(void*) = nullptr;
    bool (*alive)(const void*) = nullptr;
    std::string summary;
    std::map<std::string, MemberNote> notes;  // by member name
    std::vector<std::string> examples;        // Lua, run by the docs test
    std::vector<BaseLink> bases;
    std::map<std::string, std::unique_ptr<MemberFn>> methods;
    std::map<std::string, std::unique_ptr<MemberFn>> statics;
    std::map<std::string, std::unique_ptr<MemberFn>> metas;  // "__add", "__tostring", ...
    std::map<std::string, lua_CFunction> rawMethods;
    std::map<std::string, PropertyInfo> props;
    std::map<std::string, PropertyInfo> staticProps;
    std::unique_ptr<MemberFn> ctor;
    std::unique_ptr<MemberFn> indexGet;
    std::unique_ptr<MemberFn> indexSet;
    std::unique_ptr<MemberFn> pairs;  // returns next-function, state, start
    std::unique_ptr<MemberFn> len;
    // Makes a default instance, for calls that take a type (AddComponent). May be empty.
    std::function<std::shared_ptr<void>()> factory;
    // For engine object types: the object as this class (dynamic cast), nullptr when it is not one.
    void* (*fromObject)(engine::Object*) = nullptr;

    explicit ClassInfo(std::type_index t) : type(t) {}
};

struct EnumInfo {
    std::string name;
    std::string ns;
    std::string fullName;
    std::type_index type;
    std::vector<std::pair<std::string, int64_t>> values;
    explicit EnumInfo(std::type_index t) : type(t) {}
    // "Red, Green, Blue"
    std::string NameList() const;
    const std::string* NameOf(int64_t v) const;
};

}  // namespace binding
