#pragma once
// What the registry knows of an exported type, and how a host object sits inside a Lua userdata.
#include <cstdint>
#include <functional>
#include <lua.hpp>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {
class Object;
}

namespace binding {

class Registry;
struct ClassInfo;
struct MemberFn;
struct Holder;

// Lua-side name of a C++ type, for documentation and error messages.
using TypeNameFn = std::string (*)(const Registry*);

// Where a call's arguments are on the stack. selfIdx 0 means no self.
struct CallSite {
    const MemberFn* member;
    int selfIdx;
    int firstArg;
    int nargs;
};

// A bound callable, owned through a pointer and the deleter of its type: no control block, vtable or type
// info per callable, which is most of what a registration file would otherwise compile. Callables that
// need no destructor (most lambdas, member pointers) share one deleter.
class ErasedFn {
  public:
    ErasedFn() = default;
    template <class F>
    static ErasedFn Make(F f) {
        static_assert(alignof(F) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        ErasedFn e;
        e.p_ = ::new (::operator new(sizeof(F))) F(static_cast<F&&>(f));
        if constexpr (std::is_trivially_destructible_v<F>)
            e.del_ = &Free;
        else
            e.del_ = &Destroy<F>;
        return e;
    }
    ErasedFn(ErasedFn&& o) noexcept : p_(o.p_), del_(o.del_) { o.p_ = nullptr; }
    ErasedFn& operator=(ErasedFn&& o) noexcept {
        if (this != &o) {
            Reset();
            p_ = o.p_;
            del_ = o.del_;
            o.p_ = nullptr;
        }
        return *this;
    }
    ErasedFn(const ErasedFn&) = delete;
    ErasedFn& operator=(const ErasedFn&) = delete;
    ~ErasedFn() { Reset(); }
    const void* get() const { return p_; }

  private:
    static void Free(void* p) { ::operator delete(p); }
    template <class F>
    static void Destroy(void* p) {
        static_cast<F*>(p)->~F();
        ::operator delete(p);
    }
    void Reset() {
        if (p_) del_(p_);
        p_ = nullptr;
    }
    void* p_ = nullptr;
    void (*del_)(void*) = nullptr;
};

// The object a method was called on, found as its class: p is null when the object is dead.
struct SelfStore {
    void* p = nullptr;
    Holder* h = nullptr;
};

// One callable of an overload set: the reader of its signature, the caller of the callable, and its
// Lua-visible signature.
struct Overload {
    // Reads the arguments of cs and runs the overload; pushes the results and returns their count.
    using InvokeFn = int (*)(lua_State*, const Overload&, const CallSite&);
    // Calls fn with self and the arguments read into stores, pushes its result and returns how many values
    // that was.
    using CallFn = int (*)(lua_State*, const void* fn, const SelfStore& self, void* stores);
    using MatchFn = bool (*)(lua_State*, const CallSite&, bool strict);
    InvokeFn invoke = nullptr;
    CallFn call = nullptr;
    MatchFn match = nullptr;
    // The overload as a Lua function of its own, for a member with only this signature (upvalue 1: the
    // MemberFn): the arguments are read straight from the stack and the callable called directly, with no
    // dispatch. Methods have self at 1, constructors the type table; null where the member is reached
    // otherwise (properties, indexers).
    lua_CFunction entry = nullptr;
    ErasedFn fn;
    const std::type_info* self = nullptr;  // the class of the object, for methods
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number (params-style)
    std::vector<TypeNameFn> params;
    std::vector<TypeNameFn> results;
};

// A named member: one or more overloads chosen by argument count and Lua types.
struct MemberFn {
    std::string displayName;  // "MRV.MapBlock.GetCell"
    std::vector<Overload> overloads;
    // Metamethods: Lua itself passes them more operands than they take (__unm, __len, __close).
    bool takesExtra = false;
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
    void* (*up)(void*);                           // derived* -> base*
    void* (*down)(void*);                         // base* -> derived* (the object is known to be a derived)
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
