// Reflection for the scripts: types by name (registered classes and the primitive types), generic list,
// dictionary and callback types, containers made from them, callbacks made from methods by name, and
// instances made from a type name.
#include <cmath>
#include <cstdio>

#include "lua/lua_helper.h"
#include "lua/lua_lua_helper_calls.h"
#include "lua/script_containers.h"

namespace luahelper {

// Runs inside CallMethod's protected call and turns obj, name, arguments into method, obj,
// arguments without moving the arguments. For obj:GetComponent(t) the slots obj, name, t become
// method, obj, t, and n - 1 = 2 values are passed. Looking the method up here, not in CallMethod,
// keeps an error raised by the lookup itself inside the protected call.
int MethodTrampoline(lua_State* L) {
    int n = lua_gettop(L);
    lua_getfield(L, 1, lua_tostring(L, 2));  // [+1] the method
    lua_pushvalue(L, 1);                     // [+2] method, obj
    lua_copy(L, -2, 1);                      // slot 1: method
    lua_copy(L, -1, 2);                      // slot 2: obj
    lua_pop(L, 2);
    lua_call(L, n - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Expects obj, name and value in slots 1 to 3; lua_settable takes the upper two as key and value.
// Unlike a raw set it honours __newindex, without which a host object could not be assigned to.
int SetTrampoline(lua_State* L) {
    lua_settable(L, 1);  // obj[name] = value
    return 0;
}

namespace {

using binding::ArgumentError;
using binding::LuaRef;
using scriptc::ScriptArray;
using scriptc::ScriptDictionary;
using scriptc::ScriptList;
using scriptc::TypeRef;
using None = std::tuple<>;

// Primitive types as type tables: CS.Sys.Int32 and the like.
struct Int32Type {};
// These tags hold no data. RegisterTypes gives each a type table under Sys, and TypeName turns
// that table into a short name such as Int64; from there on the code works with the text alone.
struct Int64Type {};
struct SingleType {};
struct DoubleType {};
struct BooleanType {};
struct StringType {};
struct ByteType {};
struct ObjectType {};

bool IsNumberType(const std::string& n) {
    return n == "Int32" || n == "Int64" || n == "Single" || n == "Double" || n == "Byte";
}

// The name of a type given as a type table, a made type (Sys.Type) or a type name.
std::string TypeName(lua_State* L, const LuaRef& t) {
    t.Push(L);
    std::string name;
    // The accepted forms are tried in turn. CS.Sys.Int32 becomes Int32, CS.Engine.GameObject keeps
    // its full name, text is taken as it stands and a made type gives its stored name, such as
    // List<Int32>. Other values leave name empty, and the throw comes after the pop, so the stack
    // is level either way.
    if (const binding::ClassInfo* ci = binding::TypeOfTable(L, -1)) {
        name = ci->ns == "Sys" ? ci->name : ci->fullName;
    } else if (lua_type(L, -1) == LUA_TSTRING) {
        name = lua_tostring(L, -1);
    } else if (binding::Holder* h = binding::ToHolder(L, -1)) {
        if (auto* ref = static_cast<TypeRef*>(binding::CastHolder(h, typeid(TypeRef)))) name = ref->name;
    }
    lua_pop(L, 1);
    if (name.empty()) throw ArgumentError("a type (CS.X, a made type or a type name) expected");
    return name;
}

// A Lua sequence of types (nil: none).
std::vector<std::string> TypeNames(lua_State* L, const LuaRef& list) {
    std::vector<std::string> out;
    if (!list.Valid()) return out;
    // A lone value that is not a table, such as a type name, counts as a list of one.
    if (list.Type() != LUA_TTABLE) return {TypeName(L, list)};
    list.Push(L);
    int n = static_cast<int>(lua_rawlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        LuaRef item = LuaRef::FromStack(L, -1);
        lua_pop(L, 1);
        // TypeName clears its own slot before it throws, but the list pushed above is still there;
        // popping it before passing the error on leaves the stack as the caller had it.
        try {
            out.push_back(TypeName(L, item));
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
    }
    lua_pop(L, 1);
    return out;
}

// Refuses a value that is not of the element type: plain types by Lua type, classes by the binding.
void CheckElement(lua_State* L, const LuaRef& v, const std::string& type) {
    // nil passes for every element type as the absence of a value, and Object takes anything. A
    // type name that matches no branch below leaves ok true, so its elements are accepted as they
    // are.
    if (!v.Valid() || type == "Object") return;
    int t = v.Type();
    bool ok = true;
    if (IsNumberType(type))
        ok = t == LUA_TNUMBER;
    else if (type == "Boolean")
        ok = t == LUA_TBOOLEAN;
    else if (type == "String")
        ok = t == LUA_TSTRING;
    else if (const binding::ClassInfo* ci = binding::FindClassByName(L, type)) {
        v.Push(L);
        binding::Holder* h = binding::ToHolder(L, -1);
        ok = h && binding::CastHolder(h, ci->type);
        lua_pop(L, 1);
    }
    if (!ok) throw ArgumentError("expected " + type + ", got " + lua_typename(L, t));
}

// Numbers start at 0 and booleans at false, while text, objects and the rest start as nil.
// CreateArrayInstance needs this to fill its slots; lists and dictionaries begin empty.
LuaRef DefaultOf(lua_State* L, const std::string& type) {
    if (IsNumberType(type))
        lua_pushinteger(L, 0);
    else if (type == "Boolean")
        lua_pushboolean(L, 0);
    else
        lua_pushnil(L);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

// Identity of a dictionary key: its text for plain values, the object itself otherwise.
std::string KeyId(lua_State* L, const LuaRef& k) {
    // The first letter keeps kinds apart: the text 1 becomes s1 and the number 1 becomes n1, so
    // both can be keys at once. Seventeen significant digits give different doubles different
    // text, while 1 and 1.0 both become n1.
    k.Push(L);
    std::string id;
    switch (lua_type(L, -1)) {
        case LUA_TSTRING:
            id = "s" + std::string(lua_tostring(L, -1));
            break;
        case LUA_TNUMBER: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "n%.17g", static_cast<double>(lua_tonumber(L, -1)));
            id = buf;
            break;
        }
        case LUA_TBOOLEAN:
            id = lua_toboolean(L, -1) ? "b1" : "b0";
            break;
        case LUA_TNIL:
            lua_pop(L, 1);
            throw ArgumentError("a dictionary key cannot be nil");
        default: {
            char buf[40];
            // The address works as an identity because the entry also holds the key itself: while
            // it exists the object cannot be collected and its address reused.
            std::snprintf(buf, sizeof buf, "p%p", lua_topointer(L, -1));
            id = buf;
        }
    }
    lua_pop(L, 1);
    return id;
}

// Raw equality runs no __eq handler: text and numbers compare by value, tables and host objects by
// identity. IndexOf, Contains and Remove depend on this, so a different object with equal contents
// is not found.
bool SameValue(lua_State* L, const LuaRef& a, const LuaRef& b) {
    a.Push(L);
    b.Push(L);
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// [-0, +1] a Lua sequence of the values.
void PushSequence(lua_State* L, const std::vector<LuaRef>& items) {
    // Lua sequences count from 1, so item 0 goes to slot 1. A nil item leaves a gap, and the
    // length operator on the result may then stop short of the end.
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].Push(L);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
    return s;
}

TypeRef ActionType(const std::vector<std::string>& params) {
    if (params.size() > 3)
        throw ArgumentError("MakeGenericActionType: at most three parameter types, got " +
                            std::to_string(params.size()));
    TypeRef t;
    t.kind = "action";
    t.args = params;
    t.name = params.empty() ? "Action" : "Action<" + Join(params) + ">";
    return t;
}

// Calls the function in upvalue 1 (a host method) on the target in upvalue 2 (bound), or on the first
// argument (unbound), or plainly (static: no upvalue 2 and upvalue 3 false).
int DelegateCall(lua_State* L) {
    // Upvalue 1 is the method's name, 2 the target or type table, 3 whether to insert the target
    // and 4 whether this is an instance method. With a bound target and arguments a, b the stack
    // becomes obj, a, b and n becomes 3; the method is pushed on top and moved to the bottom, and
    // lua_call takes three arguments. The method is looked up by name at each call, not when the
    // delegate is made.
    int n = lua_gettop(L);
    bool bound = lua_toboolean(L, lua_upvalueindex(3));
    if (bound) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_insert(L, 1);
        ++n;
    }
    if (lua_toboolean(L, lua_upvalueindex(4))) {  // an instance method: look it up on the target
        lua_getfield(L, 1, lua_tostring(L, lua_upvalueindex(1)));
    } else {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_getfield(L, -1, lua_tostring(L, lua_upvalueindex(1)));
        lua_remove(L, -2);
    }
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// Whether a parameter the binding names `have` ("integer", "Engine.GameObject?") is the reflected type
// `want` (a Sys type's short name, or a class's full name).
bool ParamIs(std::string have, const std::string& want) {
    if (!have.empty() && have.back() == '?') have.pop_back();
    // Lua-visible names are coarser than the reflected ones: Single and Double both match number,
    // while Int32, Int64 and Byte all match integer, so overloads are not told apart by width.
    if (IsNumberType(want)) return have == (want == "Single" || want == "Double" ? "number" : "integer");
    if (want == "Boolean") return have == "boolean";
    if (want == "String") return have == "string";
    if (want == "Object") return have == "any";
    return have == want;
}

// The counts have to be equal, so optional parameters must be listed too. A parameter's name is
// computed per registry, and a match in one of the environment's registries is enough.
bool ParamsMatch(lua_State* L, const binding::Overload& o, const std::vector<std::string>& want) {
    if (o.params.size() != want.size()) return false;
    const binding::EnvState* env = binding::StateOf(L);
    for (size_t i = 0; i < want.size(); ++i) {
        bool same = false;
        for (const binding::Registry* r : env->registries) same = same || ParamIs(o.params[i](r), want[i]);
        if (!same) return false;
    }
    return true;
}

// Climbs from the class along its first base, looking at statics before methods on each level, so
// a derived member hides a base member of the same name. isStatic is written just on success, so
// callers set it beforehand.
const binding::MemberFn* FindMethod(const binding::ClassInfo* ci, const std::string& name, bool* isStatic) {
    for (const binding::ClassInfo* c = ci; c;) {
        if (auto it = c->statics.find(name); it != c->statics.end()) {
            *isStatic = true;
            return it->second.get();
        }
        if (auto it = c->methods.find(name); it != c->methods.end()) {
            *isStatic = false;
            return it->second.get();
        }
        c = c->bases.empty() ? nullptr : c->bases.front().resolved;
    }
    return nullptr;
}

// [-0, +1] a callback for ci's method `name`; bound to `target` when it is valid.
None MakeDelegate(lua_State* L, const binding::ClassInfo* ci, const LuaRef& holder, bool bound,
                  const std::string& name, const LuaRef& paramTypes) {
    std::vector<std::string> params = TypeNames(L, paramTypes);
    ActionType(params);  // more than three parameters: the same error as MakeGenericActionType
    bool isStatic = false;
    const binding::MemberFn* m = FindMethod(ci, name, &isStatic);
    // With no parameter types the name alone decides; otherwise one overload has to match. The
    // types serve this check and are not kept: the later call passes just the arguments it was
    // given.
    bool matched = m && params.empty();
    if (m && !params.empty())
        for (const binding::Overload& o : m->overloads)
            matched =
                matched || ParamsMatch(L, o, params);  // the Lua-visible parameters, self not among them
    if (!matched)
        throw ArgumentError("method '" + name + "'" +
                            (params.empty() ? "" : " with parameters (" + Join(params) + ")") +
                            " not found on " + ci->fullName);
    // A static method ignores the target; an unbound instance method takes it as its first argument.
    bool bindTarget = bound && !isStatic;
    // The push order is the upvalue order that DelegateCall reads. For an unbound instance method
    // the second slot holds the type but is not read, since the target then arrives as the first
    // argument.
    lua_pushstring(L, name.c_str());
    if (isStatic)
        binding::PushTypeTable(L, ci);
    else
        holder.Push(L);
    lua_pushboolean(L, bindTarget);
    lua_pushboolean(L, !isStatic);
    lua_pushcclosure(L, DelegateCall, 4);
    return {};
}

// The Sys prefix matters: TypeName strips it to get the short names that IsNumberType,
// CheckElement and ParamIs compare with. A new primitive needs a tag, a registration here and a
// branch in those.
void RegisterTypes(binding::Registry& r) {
    r.Class<Int32Type>("Sys.Int32").Summary("The 32-bit integer type, for reflection calls.");
    r.Class<Int64Type>("Sys.Int64").Summary("The 64-bit integer type, for reflection calls.");
    r.Class<SingleType>("Sys.Single").Summary("The 32-bit float type, for reflection calls.");
    r.Class<DoubleType>("Sys.Double").Summary("The 64-bit float type, for reflection calls.");
    r.Class<BooleanType>("Sys.Boolean").Summary("The boolean type, for reflection calls.");
    r.Class<StringType>("Sys.String").Summary("The text type, for reflection calls.");
    r.Class<ByteType>("Sys.Byte").Summary("The byte type, for reflection calls.");
    r.Class<ObjectType>("Sys.Object").Summary("Any value, for reflection calls.");
    r.Value<TypeRef>("Sys.Type")
        .Summary("A type made by reflection: a generic list, dictionary or callback type, or a plain type.")
        .ReadOnlyField("Name", &TypeRef::name)
        .ReadOnlyField("kind", &TypeRef::kind)
        .ReadOnlyField("GenericArguments", &TypeRef::args)
        .Method("ToString", [](const TypeRef& t) { return t.name; })
        .Meta("__tostring", [](const TypeRef& t) { return t.name; });
}

// The lambdas that store a value call CheckElement before they touch the container, so a refused
// value leaves it unchanged. A new way of writing elements has to do the same.
void RegisterContainers(binding::Registry& r) {
    r.Class<ScriptArray>("Sys.Array")
        .Summary("A fixed-length array made by LuaHelper.CreateArrayInstance; a[i] counts from 0.")
        .Property("Length", &ScriptArray::Length)
        .Property("ElementType", &ScriptArray::elementType)
        .Indexer([](const ScriptArray& a, int i) { return a.Get(i); },
                 [](ScriptArray& a, lua_State* L, int i, LuaRef v) {
                     CheckElement(L, v, a.elementType());
                     a.Set(i, std::move(v));
                 })
        .Method("GetValue", [](const ScriptArray& a, int i) { return a.Get(i); })
        .Method("SetValue",
                [](ScriptArray& a, lua_State* L, LuaRef v, int i) {
                    CheckElement(L, v, a.elementType());
                    a.Set(i, std::move(v));
                })
        .Method("ToTable",
                [](ScriptArray& a, lua_State* L) {
                    PushSequence(L, a.items());
                    return None();
                })
        .Meta("__len", [](const ScriptArray& a) { return a.Length(); });

    r.Class<ScriptList>("Sys.List")
        .Summary("A growable list made by LuaHelper.CreateListInstance; l[i] counts from 0.")
        .Property("Count", &ScriptList::Count)
        .Property("ElementType", &ScriptList::elementType)
        .Indexer([](const ScriptList& l, int i) { return l.Get(i); },
                 [](ScriptList& l, lua_State* L, int i, LuaRef v) {
                     CheckElement(L, v, l.elementType());
                     l.Set(i, std::move(v));
                 })
        .Method("Add",
                [](ScriptList& l, lua_State* L, LuaRef v) {
                    CheckElement(L, v, l.elementType());
                    return l.Add(std::move(v));
                })
        .Method("Insert",
                [](ScriptList& l, lua_State* L, int i, LuaRef v) {
                    CheckElement(L, v, l.elementType());
                    l.Insert(i, std::move(v));
                })
        .Method("RemoveAt", &ScriptList::RemoveAt)
        .Method("IndexOf",
                [](ScriptList& l, lua_State* L, const LuaRef& v) {
                    for (int i = 0; i < l.Count(); ++i)
                        if (SameValue(L, l.items()[static_cast<size_t>(i)], v)) return i;
                    return -1;
                })
        .Method("Contains",
                [](ScriptList& l, lua_State* L, const LuaRef& v) {
                    for (const LuaRef& e : l.items())
                        if (SameValue(L, e, v)) return true;
                    return false;
                })
        .Method("Remove",
                [](ScriptList& l, lua_State* L, const LuaRef& v) {
                    for (int i = 0; i < l.Count(); ++i)
                        if (SameValue(L, l.items()[static_cast<size_t>(i)], v)) {
                            // Returns right after the removal, as the later items have moved down
                            // and the loop's index no longer fits. From a, b, a, removing a leaves
                            // b, a.
                            l.RemoveAt(i);
                            return true;
                        }
                    return false;
                })
        .Method("Clear", &ScriptList::Clear)
        .Method("ToTable",
                [](ScriptList& l, lua_State* L) {
                    PushSequence(L, l.items());
                    return None();
                })
        .Meta("__len", [](const ScriptList& l) { return l.Count(); });

    r.Class<ScriptDictionary>("Sys.Dictionary")
        .Summary("A dictionary made by LuaHelper.CreateDictionaryInstance; d[key] is nil for a missing key.")
        .Property("Count", &ScriptDictionary::Count)
        .Property("KeyType", &ScriptDictionary::keyType)
        .Property("ValueType", &ScriptDictionary::valueType)
        .Indexer(
            [](const ScriptDictionary& d, lua_State* L, const LuaRef& k) {
                // Find gives a pointer to the stored value or null, and null becomes an empty ref,
                // which the script reads as nil.
                const LuaRef* v = d.Find(KeyId(L, k));
                return v ? *v : LuaRef();
            },
            [](ScriptDictionary& d, lua_State* L, const LuaRef& k, LuaRef v) {
                CheckElement(L, k, d.keyType());
                CheckElement(L, v, d.valueType());
                d.Set(KeyId(L, k), k, std::move(v));
            })
        .Method("Add",
                [](ScriptDictionary& d, lua_State* L, const LuaRef& k, LuaRef v) {
                    std::string id = KeyId(L, k);
                    // A taken key fails here before the types are checked. The indexer above has
                    // no such test, so d[key] = v may name an existing key while Add may not.
                    if (d.Find(id)) throw ArgumentError("an item with the same key has already been added");
                    CheckElement(L, k, d.keyType());
                    CheckElement(L, v, d.valueType());
                    d.Set(id, k, std::move(v));
                })
        .Method("ContainsKey", [](const ScriptDictionary& d, lua_State* L,
                                  const LuaRef& k) { return d.Find(KeyId(L, k)) != nullptr; })
        .Method("TryGetValue",
                [](const ScriptDictionary& d, lua_State* L, const LuaRef& k, binding::Out<LuaRef> out) {
                    const LuaRef* v = d.Find(KeyId(L, k));
                    if (v) *out = *v;
                    return v != nullptr;
                })
        .Method("Remove",
                [](ScriptDictionary& d, lua_State* L, const LuaRef& k) { return d.Remove(KeyId(L, k)); })
        .Method("Clear", &ScriptDictionary::Clear)
        .Method("Keys",
                [](const ScriptDictionary& d, lua_State* L) {
                    // Keys and Values walk the same entry list, so position i in one belongs to
                    // position i in the other while the dictionary stays unchanged. Both are fresh
                    // tables, and changing them leaves the dictionary alone.
                    std::vector<LuaRef> keys;
                    for (const auto& e : d.entries()) keys.push_back(e.key);
                    PushSequence(L, keys);
                    return None();
                })
        .Method("Values", [](const ScriptDictionary& d, lua_State* L) {
            std::vector<LuaRef> values;
            for (const auto& e : d.entries()) values.push_back(e.value);
            PushSequence(L, values);
            return None();
        });
}

}  // namespace

void RegisterReflection(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b) {
    RegisterTypes(r);
    RegisterContainers(r);
    RegisterSys(r);
    b.Static("CreateArrayInstance",
             [](lua_State* L, const LuaRef& itemType, int count) {
                 auto a = std::make_shared<ScriptArray>(TypeName(L, itemType), count);
                 LuaRef d = DefaultOf(L, a->elementType());
                 // The slots all start with the one default: three Int32 items give 0, 0, 0 and
                 // three String items give nil throughout.
                 for (auto& item : a->items()) item = d;
                 return a;
             })
        .Static("MakeGenericListType",
                [](lua_State* L, const LuaRef& itemType) {
                    std::string item = TypeName(L, itemType);
                    return TypeRef{"List<" + item + ">", "list", {item}};
                })
        .Static("CreateListInstance",
                [](lua_State* L, const LuaRef& itemType) {
                    return std::make_shared<ScriptList>(TypeName(L, itemType));
                })
        .Static("MakeGenericDictionaryType",
                [](lua_State* L, const LuaRef& keyType, const LuaRef& valueType) {
                    std::string k = TypeName(L, keyType), v = TypeName(L, valueType);
                    return TypeRef{"Dictionary<" + k + ", " + v + ">", "dictionary", {k, v}};
                })
        .Static("CreateDictionaryInstance",
                [](lua_State* L, const LuaRef& keyType, const LuaRef& valueType) {
                    return std::make_shared<ScriptDictionary>(TypeName(L, keyType), TypeName(L, valueType));
                })
        .Static("MakeGenericActionType",
                [](lua_State* L, const LuaRef& paramTypes) { return ActionType(TypeNames(L, paramTypes)); })
        .Static("CreateActionDelegate",
                [](lua_State* L, const LuaRef& typeOrTarget, const std::string& method,
                   const LuaRef& paramTypes) {
                    typeOrTarget.Push(L);
                    // A type table leaves the delegate unbound, while an object binds it and
                    // supplies the class through its holder. The slot is popped before the throw
                    // and before MakeDelegate pushes its upvalues.
                    const binding::ClassInfo* ci = binding::TypeOfTable(L, -1);
                    bool bound = false;
                    if (!ci) {
                        if (binding::Holder* h = binding::ToHolder(L, -1)) {
                            ci = h->cls;
                            bound = true;
                        }
                    }
                    lua_pop(L, 1);
                    if (!ci) throw ArgumentError("CreateActionDelegate: a type or an object expected");
                    return MakeDelegate(L, ci, typeOrTarget, bound, method, paramTypes);
                })
        .Static(
            "GetClass",
            [](lua_State* L, const std::string& typeName) {
                const binding::ClassInfo* ci = binding::FindClassByName(L, typeName);
                if (!ci) throw ArgumentError("GetClass: type '" + typeName + "' not found");
                // The constructors are inspected before the call, so an unsuitable type fails with
                // a message naming the class. One overload callable without arguments is enough.
                bool takesNone = false;
                if (ci->ctor)
                    for (const binding::Overload& o : ci->ctor->overloads)
                        takesNone = takesNone || o.minArgs == 0;
                if (!takesNone)
                    throw ArgumentError("GetClass: " + ci->fullName + " has no parameterless constructor");
                binding::PushTypeTable(L, ci);
                // Calling the type table constructs the object, and the one result requested stays
                // on the stack as what the script receives.
                binding::ProtectedCall(L, 0, 1);
                return None();
            })
        .Static("GetClass", [](lua_State* L, const std::string& typeName, const LuaRef& info) {
            const binding::ClassInfo* ci = binding::FindClassByName(L, typeName);
            if (!ci) throw ArgumentError("GetClass: type '" + typeName + "' not found");
            // One argument must lie within an overload's range, and a negative maxArgs counts as
            // no upper limit. A constructor taking 0 to 2 arguments passes; one taking 2 to 3 does
            // not, since its minArgs is above 1.
            bool takesOne = false;
            if (ci->ctor)
                for (const binding::Overload& o : ci->ctor->overloads)
                    takesOne = takesOne || (o.minArgs <= 1 && (o.maxArgs < 0 || o.maxArgs >= 1));
            if (!takesOne)
                throw ArgumentError("GetClass: " + ci->fullName + " has no constructor taking one argument");
            binding::PushTypeTable(L, ci);
            info.Push(L);
            binding::ProtectedCall(L, 1, 1);
            return None();
        });
}

}  // namespace luahelper
