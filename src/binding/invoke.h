#pragma once
// Turning C++ callables into overloads: argument reading, out/ref/params parameters, results.
#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/convert.h"

namespace binding {

// An out parameter: consumes no Lua argument; its final value comes back as an extra result.
template <class T>
struct Out {
    T* p;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};
// A ref parameter: read from its Lua argument (nil gives T{}), and returned as an extra result too.
template <class T>
struct Ref {
    T* p;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};
// params-style: every remaining Lua argument, each converted to T.
template <class T>
struct Params {
    std::vector<T> values;
    size_t size() const { return values.size(); }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
    const T& operator[](size_t i) const { return values[i]; }
};

namespace detail {

template <class F, class = void>
struct FnSig;
template <class R, class... A>
struct FnSig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnSig<R (*)(A...) noexcept> : FnSig<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<C&, A...>;
};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<const C&, A...>;
};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) noexcept> : FnSig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const noexcept> : FnSig<R (C::*)(A...) const> {};

template <class M>
struct LambdaSig;
template <class R, class L, class... A>
struct LambdaSig<R (L::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class L, class... A>
struct LambdaSig<R (L::*)(A...)> : LambdaSig<R (L::*)(A...) const> {};
template <class R, class L, class... A>
struct LambdaSig<R (L::*)(A...) const noexcept> : LambdaSig<R (L::*)(A...) const> {};
template <class R, class L, class... A>
struct LambdaSig<R (L::*)(A...) noexcept> : LambdaSig<R (L::*)(A...) const> {};
template <class F>
struct FnSig<F, std::void_t<decltype(&F::operator())>> : LambdaSig<decltype(&F::operator())> {};

template <class T>
inline constexpr bool kIsTuple = false;
template <class... T>
inline constexpr bool kIsTuple<std::tuple<T...>> = true;

template <class T>
inline constexpr bool kOutLike = !kIsObject<T> || kIsMap<T> || kIsVector<T>;

template <class T>
inline constexpr bool kSpecial = std::is_same_v<T, lua_State*>;
template <class T>
inline constexpr bool kSpecial<Out<T>> = true;
template <class T>
inline constexpr bool kSpecial<Ref<T>> = true;
template <class T>
inline constexpr bool kSpecial<Params<T>> = true;

}  // namespace detail

// How one C++ parameter is read from Lua.
template <class P, class = void>
struct Param {
    using D = std::remove_cvref_t<P>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = detail::kIsOptional<D>;
    using Store = D;
    static Store Get(lua_State* L, int idx) { return Convert<D>::Get(L, idx); }
    static decltype(auto) Pass(Store& s) {
        if constexpr (std::is_lvalue_reference_v<P>)
            return static_cast<P>(s);
        else
            return std::move(s);
    }
    static bool Match(lua_State* L, int idx, bool strict) { return Convert<D>::Is(L, idx, strict); }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r); }
};

// Registered objects by reference, const reference, value or pointer (a pointer accepts nil).
template <class P>
struct Param<P, std::enable_if_t<!detail::kSpecial<std::remove_cvref_t<P>> &&
                                 kIsObject<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>> &&
                                 !(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                   detail::kOutLike<std::remove_cvref_t<P>>)>> {
    using D = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
    static constexpr bool kPtr = std::is_pointer_v<std::remove_cvref_t<P>>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = kPtr;
    using Store = D*;
    static Store Get(lua_State* L, int idx) {
        D* p = Convert<D>::GetPtr(L, idx);
        if (!p && !kPtr) ThrowExpected(L, idx, ObjectKind<D>::NameIn(L));
        return p;
    }
    static decltype(auto) Pass(Store& s) {
        if constexpr (kPtr)
            return static_cast<P>(s);
        else if constexpr (std::is_reference_v<P>)
            return static_cast<P>(*s);
        else
            return D(*s);
    }
    static bool Match(lua_State* L, int idx, bool strict) {
        return (kPtr && lua_isnoneornil(L, idx)) || Convert<D>::Is(L, idx, strict);
    }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r) + (kPtr ? "?" : ""); }
};

// A non-const reference to a plain value (number, string, enum, sequence, table): an out parameter.
template <class P>
struct Param<P, std::enable_if_t<!detail::kSpecial<std::remove_cvref_t<P>> && std::is_lvalue_reference_v<P> &&
                                 !std::is_const_v<std::remove_reference_t<P>> && detail::kOutLike<std::remove_cvref_t<P>>>> {
    using D = std::remove_cvref_t<P>;
    static constexpr int kConsumes = 0;
    static constexpr bool kOut = true;
    static constexpr bool kOptional = true;
    using Store = D;
    static Store Get(lua_State*, int) { return D{}; }
    static D& Pass(Store& s) { return s; }
    static bool Match(lua_State*, int, bool) { return true; }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r); }
    static void PushOut(lua_State* L, const Store& s) { Convert<D>::Push(L, s); }
};

template <class T>
struct Param<Out<T>> {
    static constexpr int kConsumes = 0;
    static constexpr bool kOut = true;
    static constexpr bool kOptional = true;
    using Store = T;
    static Store Get(lua_State*, int) { return T{}; }
    static Out<T> Pass(Store& s) { return Out<T>{&s}; }
    static bool Match(lua_State*, int, bool) { return true; }
    static std::string Name(const Registry* r) { return Convert<T>::Name(r); }
    static void PushOut(lua_State* L, const Store& s) { Convert<T>::Push(L, s); }
};

template <class T>
struct Param<Ref<T>> {
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = true;
    static constexpr bool kOptional = true;
    using Store = T;
    static Store Get(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? T{} : Convert<T>::Get(L, idx); }
    static Ref<T> Pass(Store& s) { return Ref<T>{&s}; }
    static bool Match(lua_State* L, int idx, bool strict) {
        return lua_isnoneornil(L, idx) || Convert<T>::Is(L, idx, strict);
    }
    static std::string Name(const Registry* r) { return "ref " + Convert<T>::Name(r); }
    static void PushOut(lua_State* L, const Store& s) { Convert<T>::Push(L, s); }
};

inline constexpr int kRest = 1000;  // consumes every remaining argument

template <class T>
struct Param<Params<T>> {
    static constexpr int kConsumes = kRest;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = true;
    using Store = Params<T>;
    static Store Get(lua_State*, int) { return {}; }  // filled by the invoker, which knows the count
    static Params<T> Pass(Store& s) { return std::move(s); }
    static std::string Name(const Registry* r) { return Convert<T>::Name(r) + "..."; }
};

template <>
struct Param<lua_State*> {
    static constexpr int kConsumes = 0;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = true;
    using Store = lua_State*;
    static Store Get(lua_State* L, int) { return L; }
    static lua_State* Pass(Store& s) { return s; }
    static bool Match(lua_State*, int, bool) { return true; }
    static std::string Name(const Registry*) { return ""; }
};

// The object a method is called on. A dead object yields nullptr: the call does nothing.
template <class P>
struct SelfParam {
    using Raw = std::remove_cvref_t<P>;
    static constexpr bool kShared = detail::kIsShared<Raw>;
    using C = std::remove_cv_t<std::conditional_t<
        kShared, typename std::conditional_t<kShared, Raw, std::shared_ptr<int>>::element_type,
        std::remove_pointer_t<Raw>>>;
    struct Store {
        C* p = nullptr;
        Holder* h = nullptr;
    };
    static Store Get(lua_State* L, int idx) {
        Holder* h = ToHolder(L, idx);
        void* p = h ? CastHolder(h, typeid(C)) : nullptr;
        if (!p) ThrowExpected(L, idx, ObjectKind<C>::NameIn(L));
        if (!HolderAlive(h)) return Store{};
        return Store{static_cast<C*>(p), h};
    }
    static decltype(auto) Pass(Store& s) {
        if constexpr (kShared) {
            if (s.h->owner) return P(s.h->owner, s.p);
            return P(std::shared_ptr<C>(), s.p);
        } else if constexpr (std::is_pointer_v<Raw>) {
            return static_cast<P>(s.p);
        } else {
            return static_cast<P>(*s.p);
        }
    }
};

template <class R>
void PushResult(lua_State* L, R&& r, const Holder* self) {
    using D = std::remove_cvref_t<R>;
    if constexpr (detail::kIsTuple<D>) {
        std::apply([&](auto&&... e) { (PushResult(L, e, self), ...); }, r);
    } else if constexpr (std::is_pointer_v<D> && kIsObject<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        using O = std::remove_cv_t<std::remove_pointer_t<D>>;
        ObjectKind<O>::PushRef(L, const_cast<O*>(r), self ? self->owner : nullptr);
    } else if constexpr (std::is_lvalue_reference_v<R> && (kIsObject<D> || detail::kIsMap<D>)) {
        ObjectKind<D>::PushRef(L, const_cast<D*>(&r), self ? self->owner : nullptr);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        Convert<const char*>::Push(L, r);
    } else {
        Convert<D>::Push(L, r);
    }
}

template <class R>
void ResultNames(std::vector<TypeNameFn>& out) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
    } else if constexpr (detail::kIsTuple<D>) {
        [&]<class... E>(std::tuple<E...>*) { (ResultNames<E>(out), ...); }(static_cast<D*>(nullptr));
    } else if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*>) {
        out.push_back(&Convert<std::remove_cv_t<std::remove_pointer_t<D>>>::Name);
    } else if constexpr (std::is_same_v<D, const char*>) {
        out.push_back(&Convert<const char*>::Name);
    } else {
        out.push_back(&Convert<D>::Name);
    }
}

std::string ArgErrorText(const CallSite& cs, int argno, const char* what);

template <class F, bool kSelf>
struct Invoker {
    using Sig = detail::FnSig<F>;
    using R = typename Sig::Ret;
    using Args = typename Sig::Args;
    static constexpr size_t N = std::tuple_size_v<Args>;
    template <size_t I>
    using P = std::tuple_element_t<I, Args>;
    template <size_t I>
    using Tr = std::conditional_t<kSelf && I == 0, SelfParam<P<I>>, Param<P<I>>>;

    template <size_t I>
    static constexpr int Consumes() {
        if constexpr (kSelf && I == 0)
            return 0;
        else
            return Param<P<I>>::kConsumes;
    }
    template <size_t... I>
    static constexpr std::array<int, N + 1> OffsetsImpl(std::index_sequence<I...>) {
        std::array<int, N + 1> a{};
        int c[] = {0, Consumes<I>()...};
        for (size_t i = 0; i < N; ++i) a[i + 1] = a[i] + c[i + 1];
        return a;
    }
    static constexpr std::array<int, N + 1> kOffsets = OffsetsImpl(std::make_index_sequence<N>{});
    static constexpr bool kVariadic = kOffsets[N] >= kRest;

    template <size_t I>
    static int LuaIndex(const CallSite& cs) {
        if constexpr (kSelf && I == 0)
            return cs.selfIdx;
        else
            return cs.firstArg + kOffsets[I];
    }

    template <size_t I>
    static auto GetOne(lua_State* L, const CallSite& cs, int& argno) {
        int idx = LuaIndex<I>(cs);
        if constexpr (kSelf && I == 0) {
            argno = -1;
            return Tr<I>::Get(L, idx);
        } else if constexpr (Param<P<I>>::kConsumes == kRest) {
            using T = typename Param<P<I>>::Store;
            T all;
            int last = cs.firstArg + cs.nargs;
            for (int i = idx; i < last; ++i) {
                argno = i - cs.firstArg + 1;
                all.values.push_back(Convert<std::remove_cvref_t<decltype(all.values[0])>>::Get(L, i));
            }
            return all;
        } else {
            argno = idx - cs.firstArg + 1;
            if (Param<P<I>>::kConsumes > 0 && idx >= cs.firstArg + cs.nargs) {
                // A missing argument reads as nil / no value.
                if constexpr (Param<P<I>>::kOptional) return Tr<I>::Get(L, lua_gettop(L) + 1);
            }
            return Tr<I>::Get(L, idx);
        }
    }

    template <size_t I, class S>
    static void PushOut(lua_State* L, const S& s) {
        if constexpr (!(kSelf && I == 0)) {
            if constexpr (Param<P<I>>::kOut) Param<P<I>>::PushOut(L, s);
        }
    }

    static int Invoke(lua_State* L, const void* fnp, const CallSite& cs) {
        return Impl(L, *static_cast<const F*>(fnp), cs, std::make_index_sequence<N>{});
    }

    template <size_t... I>
    static int Impl(lua_State* L, const F& f, const CallSite& cs, std::index_sequence<I...>) {
        int argno = 0;
        try {
            std::tuple<typename Tr<I>::Store...> st{GetOne<I>(L, cs, argno)...};
            argno = 0;
            const Holder* self = nullptr;
            if constexpr (kSelf) {
                if (!std::get<0>(st).p) return 0;  // dead object: nothing happens, nil comes back
                self = std::get<0>(st).h;
            }
            int top0 = lua_gettop(L);
            if constexpr (std::is_void_v<R>) {
                std::invoke(f, Tr<I>::Pass(std::get<I>(st))...);
            } else {
                binding::PushResult<R>(L, std::invoke(f, Tr<I>::Pass(std::get<I>(st))...), self);
            }
            (PushOut<I>(L, std::get<I>(st)), ...);
            return lua_gettop(L) - top0;
        } catch (const ArgumentError& e) {
            if (argno == 0) throw;
            throw ArgumentError(ArgErrorText(cs, argno, e.what()));
        }
    }
    template <size_t I>
    static bool MatchOne(lua_State* L, const CallSite& cs, bool strict) {
        if constexpr (kSelf && I == 0) {
            return true;
        } else if constexpr (Param<P<I>>::kConsumes == 0) {
            return true;
        } else if constexpr (Param<P<I>>::kConsumes == kRest) {
            using T = std::remove_cvref_t<decltype(std::declval<typename Param<P<I>>::Store>().values[0])>;
            for (int i = LuaIndex<I>(cs); i < cs.firstArg + cs.nargs; ++i)
                if (!Convert<T>::Is(L, i, strict)) return false;
            return true;
        } else {
            int idx = LuaIndex<I>(cs);
            if (idx >= cs.firstArg + cs.nargs) return Param<P<I>>::kOptional;
            return Param<P<I>>::Match(L, idx, strict);
        }
    }
    template <size_t... I>
    static bool MatchImpl([[maybe_unused]] lua_State* L, const CallSite& cs, [[maybe_unused]] bool strict,
                          std::index_sequence<I...>) {
        return (MatchOne<I>(L, cs, strict) && ...);
    }
    static bool Match(lua_State* L, const CallSite& cs, bool strict) {
        return MatchImpl(L, cs, strict, std::make_index_sequence<N>{});
    }

    template <size_t... I>
    static void Describe(Overload& o, std::index_sequence<I...>) {
        int minArgs = 0, count = 0;
        [[maybe_unused]] auto one = [&]<size_t J>() {
            if constexpr (!(kSelf && J == 0)) {
                using Pr = Param<P<J>>;
                if constexpr (Pr::kConsumes > 0) {
                    o.params.push_back(&Pr::Name);
                    ++count;
                    if (!Pr::kOptional && Pr::kConsumes != kRest) minArgs = count;
                }
            }
        };
        (one.template operator()<I>(), ...);
        o.minArgs = minArgs;
        o.maxArgs = kVariadic ? -1 : count;
        ResultNames<R>(o.results);
        [[maybe_unused]] auto outs = [&]<size_t J>() {
            if constexpr (!(kSelf && J == 0)) {
                if constexpr (Param<P<J>>::kOut) o.results.push_back(&Param<P<J>>::Name);
            }
        };
        (outs.template operator()<I>(), ...);
    }

    static Overload Make(F f) {
        Overload o;
        o.invoke = &Invoke;
        o.match = &Match;
        o.fn = std::make_shared<const F>(std::move(f));
        Describe(o, std::make_index_sequence<N>{});
        return o;
    }
};

template <class F>
Overload MakeMethodOverload(F f) {
    return Invoker<F, true>::Make(std::move(f));
}
template <class F>
Overload MakeStaticOverload(F f) {
    return Invoker<F, false>::Make(std::move(f));
}

template <class F>
std::unique_ptr<MemberFn> MakeFreeFunction(std::string name, F f) {
    auto m = std::make_unique<MemberFn>();
    m->displayName = std::move(name);
    m->overloads.push_back(MakeStaticOverload(std::move(f)));
    return m;
}

}  // namespace binding
