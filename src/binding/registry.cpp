/*
 * Collects descriptions of classes, enums and functions, then builds the Lua tables and metatables
 * that expose them. InstallInto first links classes to their bases, then flattens inherited
 * members into each class's own tables, so a member lookup needs no walk up the bases. The
 * closures it creates carry plain pointers to MemberFn and ClassInfo objects owned by the
 * registry, which therefore has to outlive the Lua state. A call from Lua reaches an entry
 * function, which describes the arguments in a CallSite and runs Dispatch inside Protected.
 * Members registered after installation do not appear in tables already built.
 */
#include "binding/registry.h"

#include <stdexcept>

#include "binding/keys.h"
#include "binding/protect.h"

namespace binding {

// Finds or creates the description of a type. Registering the same type again under the same name
// returns the existing slot, so its members can be added in several places; isValue counts only on
// the first call. A second name for the type, or a second type for the name, throws.
ClassInfo& Registry::ClassSlot(std::type_index t, std::string_view fullName, bool isValue) {
    auto it = byType_.find(t);
    if (it != byType_.end()) {
        if (it->second->fullName != fullName)
            throw std::logic_error("type registered twice under different names: " + it->second->fullName +
                                   " and " + std::string(fullName));
        return *it->second;
    }
    std::string name(fullName);
    if (classes_.count(name)) throw std::logic_error("two types registered as " + name);
    auto ci = std::make_unique<ClassInfo>(t);
    ci->fullName = name;
    // "A.B.C" splits into namespace "A.B" and name "C". A name with '<' stays whole, because its
    // last dot may belong to a type argument, as in "List<A.B>".
    size_t dot = name.find('<') == std::string::npos ? name.rfind('.') : std::string::npos;
    ci->name = dot == std::string::npos ? name : name.substr(dot + 1);
    ci->ns = dot == std::string::npos ? "" : name.substr(0, dot);
    ci->isValue = isValue;
    ClassInfo& ref = *ci;
    byType_[t] = ci.get();
    // byType_ keeps a plain pointer. Moving the unique_ptr into classes_ does not move the
    // ClassInfo, so that pointer and ref stay valid.
    classes_[name] = std::move(ci);
    return ref;
}

ClassInfo& Registry::HiddenSlot(std::type_index t, const std::string& name) {
    if (auto it = byType_.find(t); it != byType_.end()) return *it->second;
    std::string unique = name;
    // If "List" is taken, "List #2" is tried, then "List #3", because ClassSlot throws on a name
    // already in use.
    for (int n = 2; classes_.count(unique); ++n) unique = name + " #" + std::to_string(n);
    ClassInfo& ci = ClassSlot(t, unique, false);
    // The container flag keeps the class out of short-name lookup and out of the CS tables; its
    // objects still get a metatable.
    ci.container = true;
    return ci;
}

const ClassInfo* Registry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// An exact full name wins. Otherwise "MapBlock" finds "MRV.MapBlock", as long as no other
// non-container class has that short name; two matches give nullptr rather than an arbitrary pick.
const ClassInfo* Registry::FindByName(std::string_view name) const {
    auto it = classes_.find(std::string(name));
    if (it != classes_.end()) return it->second.get();
    const ClassInfo* found = nullptr;
    for (const auto& [n, ci] : classes_) {
        if (ci->name != name || ci->container) continue;
        if (found) return nullptr;  // ambiguous
        found = ci.get();
    }
    return found;
}

const EnumInfo* Registry::FindEnum(std::type_index t) const {
    auto it = enumsByType_.find(t);
    return it == enumsByType_.end() ? nullptr : it->second;
}

// Registering the same name again replaces the raw function. When an entry has both raw and fn,
// InstallInto uses raw.
void Registry::RawFunction(std::string_view fullName, lua_CFunction f, std::string signature) {
    FunctionEntry& e = functions_[std::string(fullName)];
    e.raw = f;
    e.rawSignature = std::move(signature);
}

// ---- entry points (every one runs its host call through Protected) ----

static const MemberFn* Upvalue(lua_State* L) {
    return static_cast<const MemberFn*>(lua_touserdata(L, lua_upvalueindex(1)));
}

static int MethodEntry(lua_State* L) {
    const MemberFn* m = Upvalue(L);
    return Protected(L, [&] {
        StackCheck chk(L);
        // The CallSite holds the member, the index of self, the first argument and the argument
        // count. For obj:M(a, b) the top is 3, so the arguments start at 2 and number 2.
        return chk.Return(m->Dispatch(L, CallSite{m, 1, 2, lua_gettop(L) - 1}));
    });
}

static int StaticEntry(lua_State* L) {
    const MemberFn* m = Upvalue(L);
    return Protected(L, [&] {
        StackCheck chk(L);
        return chk.Return(m->Dispatch(L, CallSite{m, 0, 1, lua_gettop(L)}));
    });
}

// __call(typeTable, args...)
static int CtorEntry(lua_State* L) {
    const MemberFn* m = Upvalue(L);
    return Protected(L, [&] {
        StackCheck chk(L);
        // Index 1 holds the type table, which is neither self nor an argument: CS.X(5) has top 2,
        // hence one argument starting at 2.
        return chk.Return(m->Dispatch(L, CallSite{m, 0, 2, lua_gettop(L) - 1}));
    });
}

static int CallGetter(lua_State* L, const MemberFn* m) {
    return Protected(L, [&] {
        StackCheck chk(L);
        // The stack holds obj and key, so the empty argument list starts at 3, just past them; the
        // key is not passed on.
        return chk.Return(m->Dispatch(L, CallSite{m, 1, 3, 0}));
    });
}

static const ClassInfo* WithIndexer(const ClassInfo* ci, bool set) {
    // Reading and writing are searched separately: a class with only an index getter still finds
    // an index setter in a base.
    if (set ? ci->indexSet : ci->indexGet) return ci;
    for (const BaseLink& b : ci->bases)
        if (b.resolved)
            if (const ClassInfo* f = WithIndexer(b.resolved, set)) return f;
    return nullptr;
}

// __index(obj, key). Upvalues: methods, getters (name -> MemberFn*), ClassInfo*.
static int ObjIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;  // method
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA) {
        auto* m = static_cast<const MemberFn*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return CallGetter(L, m);
    }
    lua_pop(L, 1);
    auto* ci = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (const ClassInfo* ix = WithIndexer(ci, false)) {
        const MemberFn* m = ix->indexGet.get();
        return Protected(L, [&] {
            StackCheck chk(L);
            // The key at 2 is the indexer's single argument.
            return chk.Return(m->Dispatch(L, CallSite{m, 1, 2, 1}));
        });
    }
    return 0;  // unknown members read as nil
}

// Runs a setter or index-setter with the value at 3; the call leaves nothing on the stack.
static int DispatchSetter(lua_State* L, CallSite site) {
    return Protected(L, [&] {
        StackCheck chk(L);
        site.member->Dispatch(L, site);
        lua_settop(L, 3);
        return chk.Return(0);
    });
}

inline constexpr int kNoSetter = -1;

// The named setter of a __newindex (upvalue 1: name -> MemberFn*, or false when read-only), run with self
// at selfIdx (0: none) and the value at 3. kNoSetter when the name has none; the stack is as it was.
static int SetByName(lua_State* L, const ClassInfo* ci, int selfIdx) {
    lua_pushvalue(L, 2);
    int t = lua_rawget(L, lua_upvalueindex(1));
    if (t == LUA_TLIGHTUSERDATA) {
        auto* m = static_cast<const MemberFn*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return DispatchSetter(L, CallSite{m, selfIdx, 3, 1});
    }
    lua_pop(L, 1);
    // The stored false tells a read-only property from an unknown name, which reads as nil and
    // lets the caller try something else, such as an indexer.
    if (t == LUA_TBOOLEAN)
        return luaL_error(L, "'%s.%s' is read-only", ci->fullName.c_str(), lua_tostring(L, 2));
    return kNoSetter;
}

// __newindex(obj, key, value). Upvalues: setters (name -> MemberFn* or false when read-only), ClassInfo*.
static int ObjNewIndex(lua_State* L) {
    auto* ci = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (int n = SetByName(L, ci, 1); n != kNoSetter) return n;
    if (const ClassInfo* ix = WithIndexer(ci, true)) {
        const MemberFn* m = ix->indexSet.get();
        // An index setter takes both key and value: obj[3] = "x" passes 3 and "x" from index 2.
        return DispatchSetter(L, CallSite{m, 1, 2, 2});
    }
    if (lua_type(L, 2) == LUA_TSTRING)
        return luaL_error(L, "'%s' has no member '%s'", ci->fullName.c_str(), lua_tostring(L, 2));
    return luaL_error(L, "'%s' cannot be indexed", ci->fullName.c_str());
}

// Type tables: __index(T, key) for static properties. Upvalues: static getters, ClassInfo*.
static int TypeIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* m = static_cast<const MemberFn*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return Protected(L, [&] {
            StackCheck chk(L);
            return chk.Return(m->Dispatch(L, CallSite{m, 0, 3, 0}));
        });
    }
    return 0;
}

// Lua calls this only for keys that are not raw fields of the type table. Self index 0 tells the
// setter there is no object.
static int TypeNewIndex(lua_State* L) {
    auto* ci = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (int n = SetByName(L, ci, 0); n != kNoSetter) return n;
    return luaL_error(L, "cannot set '%s' on type %s", lua_tostring(L, 2), ci->fullName.c_str());
}

static int NoCtor(lua_State* L) {
    auto* ci = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return luaL_error(L, "type %s has no constructor", ci->fullName.c_str());
}

static int HolderGc(lua_State* L) {
    Holder* h = ToHolder(L, 1);
    if (!h) return 0;
    // A value lives inside the userdata block and is destroyed in place, but only if it was fully
    // constructed, which a non-null ptr shows. For other classes only the owner share in the
    // Holder is released; the block itself belongs to Lua.
    if (h->cls->isValue && h->ptr) h->cls->destroyValue(h->ptr);
    h->~Holder();
    return 0;
}

static int HolderEq(lua_State* L) {
    Holder* a = ToHolder(L, 1);
    Holder* b = ToHolder(L, 2);
    // Compares addresses, not classes, so two userdata made for one address under different
    // classes are equal.
    lua_pushboolean(L, a && b && a->ptr == b->ptr);
    return 1;
}

static int HolderToString(lua_State* L) {
    Holder* h = ToHolder(L, 1);
    if (!h) return 0;
    // A dead object is named by its class alone, without its address.
    if (!HolderAlive(h))
        lua_pushfstring(L, "%s: null", h->cls->fullName.c_str());
    else
        lua_pushfstring(L, "%s: %p", h->cls->fullName.c_str(), h->ptr);
    return 1;
}

// Nil and a missing value count as null, as does a holder whose object is gone. Numbers, strings,
// plain tables and foreign userdata do not.
static int IsNullValue(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return 1;
    Holder* h = ToHolder(L, idx);
    return h && !HolderAlive(h);
}

static int IsNullMethod(lua_State* L) {
    if (lua_gettop(L) > 1) return luaL_argerror(L, 2, "no value expected");  // counted from after self
    lua_pushboolean(L, IsNullValue(L, 1));
    return 1;
}

// Collects members along the base chain; the derived class wins.
template <class Fn>
static void ForEachInChain(const ClassInfo* ci, Fn&& fn) {
    // Bases go first because fn writes into shared tables and a later write replaces an earlier
    // one. With two bases defining the same name, the one listed last wins, unless the derived
    // class defines it too.
    for (const BaseLink& b : ci->bases)
        if (b.resolved) ForEachInChain(b.resolved, fn);
    fn(ci);
}

// [-0, +1] the table at CS.<path>, created as needed.
static void PushNamespace(lua_State* L, const std::string& ns) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "CS");
    // Anything other than a table under the global CS is replaced by a new table.
    if (lua_rawget(L, -2) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushliteral(L, "CS");
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);  // [+1] CS
    size_t start = 0;
    // An empty namespace skips the loop and leaves CS itself on top. "A.B" steps into or creates
    // A, then B, keeping only the current table on the stack.
    while (!ns.empty() && start <= ns.size()) {
        size_t dot = ns.find('.', start);
        std::string part = ns.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

// [-1, +0] t[name] = top, where t (at idx < 0, counted before the push) may be a type table: no metamethods.
static void RawSetField(lua_State* L, int idx, const std::string& name) {
    lua_pushlstring(L, name.data(), name.size());
    // The name goes below the value, the order lua_rawset expects. The extra slot moves the table
    // one further down, hence idx - 1.
    lua_insert(L, -2);
    lua_rawset(L, idx - 1);
}

// A member with one signature is pushed as that overload's own entry: no dispatch on the way in.
static void PushMember(lua_State* L, const MemberFn* m, lua_CFunction entry) {
    // Whichever entry is chosen, upvalue 1 is the MemberFn.
    if (m->overloads.size() == 1 && m->overloads.front().entry) entry = m->overloads.front().entry;
    lua_pushlightuserdata(L, const_cast<MemberFn*>(m));
    lua_pushcclosure(L, entry, 1);
}

// [-0, +0] With the getter and setter tables at -2 and -1: getters[name] = get, setters[name] = set, or
// false when the property is read-only.
static void SetProperties(lua_State* L, const std::map<std::string, PropertyInfo>& props) {
    for (const auto& [pn, p] : props) {
        lua_pushlightuserdata(L, p.get.get());
        lua_setfield(L, -3, pn.c_str());
        // A derived class that redeclares a property without a setter stores false over the
        // inherited setter, so the property becomes read-only there.
        if (p.set)
            lua_pushlightuserdata(L, p.set.get());
        else
            lua_pushboolean(L, 0);
        lua_setfield(L, -2, pn.c_str());
    }
}

void Registry::InstallInto(lua_State* L) const {
    StackCheck chk(L);
    // Shared tables.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kCache) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        // Weak values let Lua collect a userdata that only the cache still refers to.
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &keys::kCache);
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &keys::kTypeTables);
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &keys::kListeners);
    } else {
        lua_pop(L, 1);
    }
    // All links are resolved before any table is built, because ForEachInChain and WithIndexer
    // skip unresolved bases and a class may come before its base in this loop.
    for (const auto& [name, ci] : classes_)
        for (const BaseLink& b : ci->bases) {
            b.resolved = Find(b.base);
            if (!b.resolved) b.resolved = FindClass(L, b.base);  // base from another registry
        }

    for (const auto& [name, ci] : classes_) {
        const ClassInfo* c = ci.get();
        // Metatable of instances: registry[ci].
        lua_newtable(L);  // [+1] mt
        lua_pushstring(L, c->fullName.c_str());
        lua_setfield(L, -2, "__name");
        lua_pushcfunction(L, HolderGc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, HolderEq);
        lua_setfield(L, -2, "__eq");
        lua_pushcfunction(L, HolderToString);
        lua_setfield(L, -2, "__tostring");

        lua_newtable(L);  // [+2] mt, methods
        lua_newtable(L);  // [+3] mt, methods, getters
        lua_newtable(L);  // [+4] mt, methods, getters, setters
        lua_pushcfunction(L, IsNullMethod);
        lua_setfield(L, -4, "IsNull");
        // With a member pushed on top, the setters are at -2, getters at -3, methods at -4 and the
        // metatable at -5; the field writes below rely on this order.
        ForEachInChain(c, [&](const ClassInfo* k) {
            for (const auto& [mn, m] : k->methods) {
                PushMember(L, m.get(), MethodEntry);
                lua_setfield(L, -4, mn.c_str());
            }
            // Raw methods come after the normal ones, so within one class a raw method wins over a
            // method of the same name. They are pushed without an upvalue.
            for (const auto& [mn, f] : k->rawMethods) {
                lua_pushcfunction(L, f);
                lua_setfield(L, -4, mn.c_str());
            }
            SetProperties(L, k->props);
            // Registered metamethods replace the defaults set above, such as __eq or __tostring.
            // They use StaticEntry because in a + b the object may be either operand, so none is
            // singled out as self.
            for (const auto& [mn, m] : k->metas) {
                PushMember(L, m.get(), StaticEntry);
                lua_setfield(L, -5, mn.c_str());
            }
            if (k->pairs) {
                PushMember(L, k->pairs.get(), MethodEntry);
                lua_setfield(L, -5, "__pairs");
            }
        });
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        // The closure takes the setters table and the class from the stack as upvalues 1 and 2,
        // which leaves methods and getters on top for ObjIndex.
        lua_pushcclosure(L, ObjNewIndex, 2);  // [+3] mt, methods, getters
        lua_setfield(L, -4, "__newindex");
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        lua_pushcclosure(L, ObjIndex, 3);  // [+1] mt
        lua_setfield(L, -2, "__index");
        // PushObject and NewValueHolder fetch the metatable by this key.
        lua_rawsetp(L, LUA_REGISTRYINDEX, c);

        if (c->container) continue;
        // Type table CS.<ns>.<name>: statics as raw fields, static properties through its metatable.
        PushNamespace(L, c->ns);  // [+1] ns
        lua_newtable(L);          // [+2] ns, T
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        // The marker leads from the table back to its class and is read by TypeOfTable;
        // kTypeTables below holds the opposite direction.
        lua_rawsetp(L, -2, &keys::kTypeMarker);
        lua_newtable(L);  // [+3] ns, T, Tmt
        lua_newtable(L);  // [+4] static getters
        lua_newtable(L);  // [+5] static setters
        // Here the type table sits at -5 under a pushed function. It has no metatable yet, so the
        // writes create plain fields.
        ForEachInChain(c, [&](const ClassInfo* k) {
            for (const auto& [mn, m] : k->statics) {
                PushMember(L, m.get(), StaticEntry);
                lua_setfield(L, -5, mn.c_str());
            }
            SetProperties(L, k->staticProps);
        });
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        lua_pushcclosure(L, TypeNewIndex, 2);  // [+4]
        lua_setfield(L, -3, "__newindex");
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        lua_pushcclosure(L, TypeIndex, 2);  // [+3] ns, T, Tmt
        lua_setfield(L, -2, "__index");
        // Constructors are not inherited: only the class's own one is used, and without it a call
        // raises an error naming the type.
        if (c->ctor) {
            PushMember(L, c->ctor.get(), CtorEntry);
        } else {
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
            lua_pushcclosure(L, NoCtor, 1);
        }
        lua_setfield(L, -2, "__call");
        lua_pushstring(L, ("CS." + c->fullName).c_str());
        lua_setfield(L, -2, "__name");
        lua_setmetatable(L, -2);  // [+2] ns, T
        lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kTypeTables);
        lua_pushvalue(L, -2);
        lua_rawsetp(L, -2, c);
        lua_pop(L, 1);
        // The namespace may itself be the type table of an enclosing class, whose __newindex would
        // reject the new name, so the write is raw.
        RawSetField(L, -2, c->name);
        lua_pop(L, 1);
    }

    for (const auto& [name, e] : enums_) {
        PushNamespace(L, e->ns);
        lua_createtable(L, 0, static_cast<int>(e->values.size()));
        for (const auto& [n, v] : e->values) {
            lua_pushinteger(L, v);
            lua_setfield(L, -2, n.c_str());
        }
        RawSetField(L, -2, e->name);
        lua_pop(L, 1);
    }

    for (const auto& [name, f] : functions_) {
        // "A.B.F" becomes F in CS.A.B, and a name without a dot goes directly into CS.
        size_t dot = name.rfind('.');
        PushNamespace(L, dot == std::string::npos ? "" : name.substr(0, dot));
        if (f.raw)
            lua_pushcfunction(L, f.raw);
        else
            PushMember(L, f.fn.get(), StaticEntry);
        RawSetField(L, -2, dot == std::string::npos ? name : name.substr(dot + 1));
        lua_pop(L, 1);
    }
}

// ---- events ----

void detail::StoreListener(lua_State* L, const void* event, int fnIdx, lua_Integer id) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kListeners);  // [+1] all
    if (lua_rawgetp(L, -1, event) != LUA_TTABLE) {         // [+2] all, mine
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, -3, event);
    }
    lua_pushvalue(L, fnIdx);
    lua_pushinteger(L, id);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// Looks up the id stored for this function and clears the entry, so a second call for the same
// pair returns false. On false, *id is left untouched.
bool detail::TakeListener(lua_State* L, const void* event, int fnIdx, lua_Integer* id) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kListeners);
    bool found = false;
    if (lua_rawgetp(L, -1, event) == LUA_TTABLE) {
        lua_pushvalue(L, fnIdx);
        if (lua_rawget(L, -2) == LUA_TNUMBER) {
            *id = lua_tointeger(L, -1);
            found = true;
            lua_pushvalue(L, fnIdx);
            lua_pushnil(L);
            // The stack is all, mine, id, function, nil, so -4 is the event's own table.
            lua_rawset(L, -4);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return found;
}

// ---- built-ins ----

static int CsIsNull(lua_State* L) {
    if (lua_gettop(L) > 1) return luaL_argerror(L, 2, "no value expected");
    lua_pushboolean(L, IsNullValue(L, 1));
    return 1;
}

// Registers the built-in types and functions through the same Registry calls as any others, so it
// has to run before InstallInto on that registry.
void RegisterCore(Registry& r) {
    r.Value<ByteArray>("Bytes")
        .Summary("A byte array made from a Lua string; selects byte-array overloads.")
        .Property("Length", [](const ByteArray& b) { return static_cast<int64_t>(b.data.size()); })
        .Method("ToString", [](const ByteArray& b) { return b.data; })
        .Meta("__len", [](const ByteArray& b) { return static_cast<int64_t>(b.data.size()); })
        .Factory([](const std::string& s) { return ByteArray{Bytes(s.begin(), s.end())}; });
    r.RawFunction("IsNull", CsIsNull, "(any) -> boolean");
    r.Class<FrameTask>("Engine.FrameTask")
        .Summary("A frame task made by a host call; CoroutineSystem and behaviours start it (once).")
        .Property("started", [](const FrameTask& t) { return t.started; });
}

}  // namespace binding
