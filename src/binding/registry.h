#pragma once
// The registry: a plain C++ catalogue of exported types, enums and functions. It is built once (each
// subsystem adds its part from lua_<subsystem>.cpp) and installed into any number of Lua environments.
// See binding/binding.h for a worked example.
#include <map>
#include <memory>
#include <queue>
#include <span>
#include <stack>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "binding/class_info.h"
#include "binding/invoke.h"
#include "engine/scene/object.h"

namespace binding {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

template <class T>
class ClassBuilder;
struct LuacheckField;

class Registry {
  public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // A reference type, held by shared ownership; fullName is "Type" or "Namespace.Type" ("MRV.MapBlock",
    // "Engine.GameObject"). Calling it again for the same T adds to the same class.
    template <class T>
    ClassBuilder<T> Class(std::string_view fullName);
    // A value type: copied into and out of Lua (vectors, colours, small structs).
    template <class T>
    ClassBuilder<T> Value(std::string_view fullName);
    // An enum, from the one name table that also feeds "expected one of ..." errors.
    template <class E>
    void Enum(std::string_view fullName, std::span<const EnumName<E>> names);
    // A free function at CS.<fullName>.
    template <class F>
    void Function(std::string_view fullName, F f);
    void RawFunction(std::string_view fullName, lua_CFunction f, std::string signature);

    const ClassInfo* Find(std::type_index t) const;
    // By Lua name: the full name ("Engine.Transform"), else a short name that only one class has.
    const ClassInfo* FindByName(std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index t) const;

    // Markdown reference of everything registered (stable order).
    std::string DumpMarkdown() const;
    // Annotations for a Lua language server (---@class, ---@field, ---@param) of everything registered.
    std::string LuaStubs() const;
    // A .luacheckrc declaring CS field by field (namespaces, types, static members), the globals the host
    // gives and reads, and the helpers of `mrv test`.
    std::string LuacheckConfig() const;
    // Every example of every class, by class name.
    std::vector<std::pair<std::string, std::string>> Examples() const;
    // "Type.member" of every note that names no member of its type (a misspelt or removed member).
    std::vector<std::string> StrayNotes() const;
    // "Type.member" of every exported member (live containers left out) that has no note.
    std::vector<std::string> UnnotedMembers() const;
    // Every exported type (live containers left out) without a summary sentence.
    std::vector<std::string> UnsummarisedTypes() const;
    // Builds CS and the metatables in L. Prefer LuaEnv::Install. The registry must outlive L.
    void InstallInto(lua_State* L) const;

    // Used by ClassBuilder: registers hidden helper classes (live containers, events) on first use.
    template <class X>
    void Ensure();
    ClassInfo& ClassSlot(std::type_index t, std::string_view fullName, bool isValue);
    // A hidden helper class: distinct C++ types with the same Lua name ("Dictionary<string, string>" of
    // std::map and std::unordered_map) get numbered names.
    ClassInfo& HiddenSlot(std::type_index t, const std::string& name);

  private:
    // CS.<path> of every type, static member, enum value and function, into the configuration's tree.
    void DeclareInto(LuacheckField& cs) const;

    std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::map<std::string, std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
    struct FunctionEntry {
        std::unique_ptr<MemberFn> fn;
        lua_CFunction raw = nullptr;
        std::string rawSignature;
    };
    std::map<std::string, FunctionEntry> functions_;
};

// The engine-independent built-ins every environment has: CS.IsNull, CS.Bytes and the Bytes type.
void RegisterCore(Registry& r);

namespace detail {
template <class T>
struct ContainerKind {
    static constexpr int kind = 0;
};
template <class E, class C>
struct ContainerKind<std::stack<E, C>> {
    static constexpr int kind = 1;
};
template <class E, class C>
struct ContainerKind<std::queue<E, C>> {
    static constexpr int kind = 2;
};
template <class K, class V, class C, class A>
struct ContainerKind<std::map<K, V, C, A>> {
    static constexpr int kind = 3;
};
template <class K, class V, class H, class E, class A>
struct ContainerKind<std::unordered_map<K, V, H, E, A>> {
    static constexpr int kind = 3;
};
template <class E>
concept EventLike = requires {
    &E::AddListener;
    &E::RemoveListener;
};

// Accessors of fields and static variables: one type per field type, so every field of the same type
// shares one set of call functions (a lambda each would compile its own).
template <class T, class M>
struct FieldGet {
    M T::*m;
    M& operator()(T& self) const { return self.*m; }
};
template <class T, class M>
struct FieldSet {
    M T::*m;
    void operator()(T& self, const M& v) const { self.*m = v; }
};
template <class V>
struct VarGet {
    V* var;
    V& operator()() const { return *var; }
};
template <class V>
struct VarSet {
    V* var;
    void operator()(const V& v) const { *var = v; }
};
template <class V>
struct ConstantGet {
    V value;
    V operator()() const { return value; }
};

// The host-side listener id of (event, Lua function) pairs lives in a Lua table so RemoveListener(fn)
// finds it again.
void StoreListener(lua_State* L, const void* event, int fnIdx, lua_Integer id);
bool TakeListener(lua_State* L, const void* event, int fnIdx, lua_Integer* id);
}  // namespace detail

template <class T>
class ClassBuilder {
  public:
    ClassBuilder(Registry& r, ClassInfo& ci) : r_(r), ci_(ci) {}

    ClassBuilder& Summary(std::string text) {
        ci_.summary = std::move(text);
        return *this;
    }
    // The reference's sentence for a member, its parameter names and what it returns.
    ClassBuilder& Note(const std::string& member, std::string sentence, std::vector<std::string> params = {},
                       std::string returns = {}) {
        ci_.notes[member] = MemberNote{std::move(sentence), std::move(params), std::move(returns)};
        return *this;
    }
    // A Lua example for the reference; the docs test runs it.
    ClassBuilder& Example(std::string lua) {
        ci_.examples.push_back(std::move(lua));
        return *this;
    }
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        BaseLink link{typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); },
                      [](void* p) -> void* {
                          if constexpr (requires(B * b) { static_cast<T*>(b); })
                              return static_cast<T*>(static_cast<B*>(p));
                          else
                              return dynamic_cast<T*>(static_cast<B*>(p));
                      }};
        ci_.bases.push_back(link);
        return *this;
    }
    // CS.T(args...). Each call adds an overload. Reference types are made with make_shared.
    template <class... A>
    ClassBuilder& Constructor() {
        if constexpr (sizeof...(A) == 0 && !std::is_abstract_v<T>) {
            if (!ci_.isValue) ci_.factory = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        }
        if (ci_.isValue) return Factory([](A... a) { return T(std::forward<A>(a)...); });
        return Factory([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
    }
    // Lets the type table make a default instance without offering a constructor to Lua: what
    // go:AddComponent(CS.T) uses for components.
    ClassBuilder& Creatable() {
        ci_.factory = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        return *this;
    }
    // A constructor from any callable returning T or shared_ptr<T>.
    template <class F>
    ClassBuilder& Factory(F f) {
        if (!ci_.ctor) ci_.ctor = NewMember("");
        ci_.ctor->overloads.push_back(detail::MakeOverload<false, F, 2>(static_cast<F&&>(f)));
        return *this;
    }
    // An instance method: a member function pointer, or a callable whose first parameter is the object
    // (T&, const T&, T* or shared_ptr<T>). Same name again: another overload.
    template <class F>
    ClassBuilder& Method(const std::string& name, F f) {
        EnsureResult<F>();
        Slot(ci_.methods, name).overloads.push_back(detail::MakeOverload<true, F, 2>(static_cast<F&&>(f)));
        return *this;
    }
    // A hand-written lua_CFunction as an instance method (arg 1 is the object).
    ClassBuilder& Raw(const std::string& name, lua_CFunction f) {
        ci_.rawMethods[name] = f;
        return *this;
    }
    template <class F>
    ClassBuilder& Static(const std::string& name, F f) {
        EnsureResult<F>();
        Slot(ci_.statics, name).overloads.push_back(detail::MakeOverload<false, F, 1>(static_cast<F&&>(f)));
        return *this;
    }
    // A data member: read and write (read-only when the member is const).
    template <class M>
    ClassBuilder& Field(const std::string& name, M T::*m) {
        r_.Ensure<std::remove_cv_t<M>>();
        PropertyInfo& p = ci_.props[name];
        p.type = &Param<const M&>::Name;
        p.get = NewMember(name);
        p.get->overloads.push_back(detail::MakeOverload<true>(detail::FieldGet<T, M>{m}));
        if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<M>) {
            p.set = NewMember(name);
            p.set->overloads.push_back(detail::MakeOverload<true>(detail::FieldSet<T, M>{m}));
        }
        return *this;
    }
    template <class M>
    ClassBuilder& ReadOnlyField(const std::string& name, M T::*m) {
        Field(name, m);
        ci_.props[name].set.reset();
        return *this;
    }
    // A property from a getter (method pointer or callable taking the object) and an optional setter.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(const std::string& name, G get, S set = nullptr) {
        EnsureResult<G>();
        PropertyInfo& p = ci_.props[name];
        p.get = NewMember(name);
        p.get->overloads.push_back(detail::MakeOverload<true>(static_cast<G&&>(get)));
        p.type = p.get->overloads.back().results.empty() ? nullptr : p.get->overloads.back().results[0];
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.set = NewMember(name);
            p.set->overloads.push_back(detail::MakeOverload<true>(static_cast<S&&>(set)));
        }
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    ClassBuilder& StaticProperty(const std::string& name, G get, S set = nullptr) {
        EnsureResult<G>();
        PropertyInfo& p = ci_.staticProps[name];
        p.get = NewMember(name);
        p.get->overloads.push_back(detail::MakeOverload<false>(static_cast<G&&>(get)));
        p.type = p.get->overloads.back().results.empty() ? nullptr : p.get->overloads.back().results[0];
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.set = NewMember(name);
            p.set->overloads.push_back(detail::MakeOverload<false>(static_cast<S&&>(set)));
        }
        return *this;
    }
    // A static variable, read and write.
    template <class V>
    ClassBuilder& StaticField(const std::string& name, V* var) {
        return StaticProperty(name, detail::VarGet<V>{var}, detail::VarSet<V>{var});
    }
    template <class V>
    ClassBuilder& Constant(const std::string& name, V value) {
        return StaticProperty(name, detail::ConstantGet<V>{std::move(value)});
    }
    // obj[key]: getter (self, key) -> value; setter (self, key, value).
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Indexer(G get, S set = nullptr) {
        ci_.indexGet = NewMember("[]");
        ci_.indexGet->overloads.push_back(detail::MakeOverload<true>(static_cast<G&&>(get)));
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            ci_.indexSet = NewMember("[]");
            ci_.indexSet->overloads.push_back(detail::MakeOverload<true>(static_cast<S&&>(set)));
        }
        return *this;
    }
    // A metamethod ("__add", "__eq", "__lt", "__le", "__unm", "__tostring", "__len", "__concat", ...).
    // All its parameters are Lua arguments (the object is one of them). Same name again: another overload.
    template <class F>
    ClassBuilder& Meta(const std::string& name, F f) {
        MemberFn& m = Slot(ci_.metas, name);
        m.takesExtra = true;
        m.overloads.push_back(detail::MakeOverload<false, F, 1>(static_cast<F&&>(f)));
        return *this;
    }
    // An event member: any type with `Id AddListener(std::function<...>)` and `RemoveListener(Id)`.
    // Lua sees obj.name:AddListener(fn) / obj.name:RemoveListener(fn).
    template <class E>
    ClassBuilder& Event(const std::string& name, E T::*m) {
        Field(name, m);
        ci_.props[name].set.reset();
        ci_.props[name].isEvent = true;
        return *this;
    }

  private:
    std::unique_ptr<MemberFn> NewMember(const std::string& name) {
        auto m = std::make_unique<MemberFn>();
        m->displayName = name.empty() ? ci_.fullName : ci_.fullName + "." + name;
        return m;
    }
    MemberFn& Slot(std::map<std::string, std::unique_ptr<MemberFn>>& map, const std::string& name) {
        auto& slot = map[name];
        if (!slot) slot = NewMember(name);
        return *slot;
    }
    template <class F>
    void EnsureResult() {
        EnsureResultType<std::remove_cvref_t<typename detail::FnSig<F>::Ret>>();
    }
    template <class R>
    void EnsureResultType() {
        if constexpr (std::is_pointer_v<R>)
            r_.Ensure<std::remove_cv_t<std::remove_pointer_t<R>>>();
        else if constexpr (detail::kIsShared<R>)
            r_.Ensure<std::remove_cv_t<typename R::element_type>>();
        else
            r_.Ensure<R>();
    }

    Registry& r_;
    ClassInfo& ci_;
};

template <class T>
ClassBuilder<T> Registry::Class(std::string_view fullName) {
    ClassInfo& ci = ClassSlot(typeid(T), fullName, false);
    ci.alive = [](const void* p) { return Liveness<T>::Alive(*static_cast<const T*>(p)); };
    if constexpr (std::is_base_of_v<engine::Object, T>)
        ci.fromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
    return ClassBuilder<T>(*this, ci);
}

template <class T>
ClassBuilder<T> Registry::Value(std::string_view fullName) {
    static_assert(std::is_copy_constructible_v<T>, "value types are copied");
    ClassInfo& ci = ClassSlot(typeid(T), fullName, true);
    ci.valueSize = sizeof(T);
    ci.valueAlign = alignof(T);
    ci.destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
    ci.alive = [](const void*) { return true; };
    return ClassBuilder<T>(*this, ci);
}

template <class E>
void Registry::Enum(std::string_view fullName, std::span<const EnumName<E>> names) {
    auto info = std::make_unique<EnumInfo>(typeid(E));
    info->fullName = std::string(fullName);
    size_t dot = info->fullName.rfind('.');
    info->name = dot == std::string::npos ? info->fullName : info->fullName.substr(dot + 1);
    info->ns = dot == std::string::npos ? "" : info->fullName.substr(0, dot);
    for (const auto& n : names) info->values.emplace_back(n.name, static_cast<int64_t>(n.value));
    enumsByType_[typeid(E)] = info.get();
    enums_[info->fullName] = std::move(info);
}

template <class F>
void Registry::Function(std::string_view fullName, F f) {
    FunctionEntry& e = functions_[std::string(fullName)];
    if (!e.fn) {
        e.fn = std::make_unique<MemberFn>();
        e.fn->displayName = std::string(fullName);
    }
    e.fn->overloads.push_back(detail::MakeOverload<false, F, 1>(static_cast<F&&>(f)));
}

template <class X>
void Registry::Ensure() {
    if constexpr (detail::ContainerKind<X>::kind != 0) {
        if (Find(typeid(X))) return;
        constexpr int kind = detail::ContainerKind<X>::kind;
        if constexpr (kind == 1 || kind == 2) {
            using E = typename X::value_type;
            std::string name = std::string(kind == 1 ? "Stack<" : "Queue<") + Convert<E>::Name(this) + ">";
            ClassInfo& ci = HiddenSlot(typeid(X), name);
            ci.container = true;
            ci.alive = [](const void*) { return true; };
            ClassBuilder<X> b(*this, ci);
            b.Property("Count", [](const X& c) { return static_cast<int64_t>(c.size()); });
            b.Method("Clear", [](X& c) { c = X(); });
            auto peek = [](const X& c) -> std::optional<E> {
                if (c.empty()) return std::nullopt;
                if constexpr (kind == 1)
                    return c.top();
                else
                    return c.front();
            };
            auto pop = [](X& c) -> std::optional<E> {
                if (c.empty()) return std::nullopt;
                std::optional<E> v;
                if constexpr (kind == 1)
                    v = std::move(c.top());
                else
                    v = std::move(c.front());
                c.pop();
                return v;
            };
            auto push = [](X& c, const E& v) { c.push(v); };
            b.Method("Peek", peek).Method("Pop", pop).Method("Push", push);
            if constexpr (kind == 2) b.Method("Dequeue", pop).Method("Enqueue", push);
        } else {
            using K = typename X::key_type;
            using V = typename X::mapped_type;
            std::string name = "Dictionary<" + Convert<K>::Name(this) + ", " + Convert<V>::Name(this) + ">";
            ClassInfo& ci = HiddenSlot(typeid(X), name);
            ci.container = true;
            ci.alive = [](const void*) { return true; };
            ClassBuilder<X> b(*this, ci);
            b.Property("Count", [](const X& c) { return static_cast<int64_t>(c.size()); });
            b.Method("ContainsKey", [](const X& c, const K& k) { return c.find(k) != c.end(); });
            b.Method("Remove", [](X& c, const K& k) { return c.erase(k) > 0; });
            b.Method("Clear", [](X& c) { c.clear(); });
            b.Method("Add", [](X& c, const K& k, const V& v) {
                if (!c.emplace(k, v).second)
                    throw ArgumentError("an item with the same key has already been added");
            });
            b.Method("TryGetValue", [](const X& c, const K& k, Out<V> out) {
                auto it = c.find(k);
                if (it == c.end()) return false;
                *out = it->second;
                return true;
            });
            b.Indexer(
                [](const X& c, const K& k) -> std::optional<V> {
                    auto it = c.find(k);
                    if (it == c.end()) return std::nullopt;
                    return it->second;
                },
                [](X& c, const K& k, const V& v) { c[k] = v; });
            // pairs(dict): a snapshot of the keys, each looked up when reached.
            ci.pairs = std::make_unique<MemberFn>();
            ci.pairs->displayName = name + ".__pairs";
            ci.pairs->overloads.push_back(detail::MakeOverload<true>([](const X& c, lua_State* L) {
                lua_createtable(L, 0, static_cast<int>(c.size()));  // [+1] snapshot
                for (const auto& [k, v] : c) {
                    Convert<K>::Push(L, k);
                    Convert<V>::Push(L, v);
                    lua_rawset(L, -3);
                }
                lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);  // raw read: no metamethods
                lua_pushliteral(L, "next");
                lua_rawget(L, -2);
                lua_remove(L, -2);  // [+2] snapshot, next
                lua_insert(L, -2);  // [+2] next, snapshot
                return std::tuple<>();
            }));
        }
    } else if constexpr (detail::EventLike<X>) {
        if (Find(typeid(X))) return;
        using AddSig = detail::FnSig<decltype(&X::AddListener)>;
        using Cb = std::remove_cvref_t<std::tuple_element_t<1, typename AddSig::Args>>;
        using Id = std::remove_cvref_t<typename AddSig::Ret>;
        static_assert(std::is_integral_v<Id>, "AddListener must return an integral listener id");
        ClassInfo& ci = HiddenSlot(typeid(X), "Event<" + Convert<Cb>::Name(this) + ">");
        ci.container = true;
        ci.alive = [](const void*) { return true; };
        ClassBuilder<X> b(*this, ci);
        b.Method("AddListener", [](X& e, lua_State* L, const LuaRef& fn) {
            if (fn.Type() != LUA_TFUNCTION) throw ArgumentError("function expected");
            fn.Push(L);
            Cb cb = Convert<Cb>::Get(L, -1);
            Id id = e.AddListener(std::move(cb));
            detail::StoreListener(L, &e, lua_gettop(L), static_cast<lua_Integer>(id));
            lua_pop(L, 1);
        });
        b.Method("RemoveListener", [](X& e, lua_State* L, const LuaRef& fn) {
            fn.Push(L);
            lua_Integer id = 0;
            bool found = detail::TakeListener(L, &e, lua_gettop(L), &id);
            lua_pop(L, 1);
            if (found) e.RemoveListener(static_cast<Id>(id));
            return found;
        });
        if constexpr (requires(X & x) { x.RemoveAllListeners(); })
            b.Method("RemoveAllListeners", [](X& e) { e.RemoveAllListeners(); });
        if constexpr (requires { &X::Invoke; }) b.Method("Invoke", &X::Invoke);
        if constexpr (requires { &X::GetListenerCount; }) b.Method("GetListenerCount", &X::GetListenerCount);
    }
}

}  // namespace binding
