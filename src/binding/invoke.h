#pragma once
// Turning C++ callables into overloads: argument reading, out/ref/params parameters, results.
#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/convert.h"
#include "binding/protect.h"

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

// Left undefined, so a callable of an unsupported form fails to compile. Specialisations give Ret
// and Args, and for member functions Args starts with the object.
template <class F, class = void>
struct FnSig;
template <class R, class... A>
struct FnSig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
// Since C++17 noexcept is part of the function type, so these forms need specialisations of their
// own.
template <class R, class... A>
struct FnSig<R (*)(A...) noexcept> : FnSig<R (*)(A...)> {};
// The object becomes the first argument: int (Foo::*)(float) gives std::tuple<Foo&, float>.
// InvokerOf splits it off again.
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

// The closure's own class L is dropped, since it is not an argument. A lambda used as a method
// names its object as its first parameter.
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
// Chosen for class types whose operator() has an address that can be taken. A generic lambda or an
// overloaded operator() has no single one and does not fit.
template <class F>
struct FnSig<F, std::void_t<decltype(&F::operator())>> : LambdaSig<decltype(&F::operator())> {};

template <class T>
inline constexpr bool kIsTuple = false;
template <class... T>
inline constexpr bool kIsTuple<std::tuple<T...>> = true;

// Types that a call fills in when it takes them by non-const reference. Maps and vectors belong
// here even where kIsObject holds for them.
template <class T>
inline constexpr bool kOutLike = !kIsObject<T> || kIsMap<T> || kIsVector<T>;

// Marks the types with a dedicated Param. The conditional specialisations exclude them, as
// otherwise two specialisations would match equally well.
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
    // How many Lua arguments the parameter uses up. kOut says whether it comes back as an extra
    // result, and kOptional whether its argument may be missing.
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = detail::kIsOptional<D>;
    using Store = D;
    static Store Get(lua_State* L, int idx) { return Convert<D>::Get(L, idx); }
    // A reference parameter binds to the store, which lives until Invoke returns. Otherwise the
    // value is moved out, so a store can be passed only once.
    static decltype(auto) Pass(Store& s) {
        if constexpr (std::is_lvalue_reference_v<P>)
            return static_cast<P>(s);
        else
            return std::move(s);
    }
    static bool Match(lua_State* L, int idx, bool strict) { return Convert<D>::Is(L, idx, strict); }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r); }
};

namespace detail {
// A value or const reference of a type that converts others: passed as a converted copy.
template <class P>
inline constexpr bool kConvertedCopy =
    kConvertsOthers<std::remove_cvref_t<P>> && !std::is_pointer_v<std::remove_cvref_t<P>> &&
    (!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>);
}  // namespace detail

// A converted value has no Lua object of that type behind it, so it is stored as a copy rather
// than a pointer. A const Vector3& given the Vector2 (1, 2) sees (1, 2, 0). Pointers and non-const
// references do not come here, since a change to a copy would be lost.
template <class P>
struct Param<P, std::enable_if_t<!detail::kSpecial<std::remove_cvref_t<P>> && detail::kConvertedCopy<P>>> {
    using D = std::remove_cvref_t<P>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = false;
    using Store = D;
    static Store Get(lua_State* L, int idx) { return Convert<D>::Get(L, idx); }
    static const D& Pass(Store& s) { return s; }
    static bool Match(lua_State* L, int idx, bool strict) { return Convert<D>::Is(L, idx, strict); }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r); }
};

// Registered objects by reference, const reference, value or pointer (a pointer accepts nil).
template <class P>
struct Param<
    P, std::enable_if_t<!detail::kSpecial<std::remove_cvref_t<P>> && !detail::kConvertedCopy<P> &&
                        kIsObject<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>> &&
                        !(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                          detail::kOutLike<std::remove_cvref_t<P>>)>> {
    using D = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
    // Tells a pointer parameter, which accepts nil, from a reference or value, which needs an
    // object.
    static constexpr bool kPtr = std::is_pointer_v<std::remove_cvref_t<P>>;
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = false;
    static constexpr bool kOptional = kPtr;
    using Store = D*;
    static Store Get(lua_State* L, int idx) {
        D* p = Convert<D>::GetPtr(L, idx);
        // Null is passed on only to a pointer parameter. A reference or value would have to
        // dereference it in Pass, so it raises an argument error with the type's name.
        if (!p && !kPtr) ThrowExpected(L, idx, ObjectKind<D>::NameIn(L));
        return p;
    }
    // A reference binds to the object Lua holds, so changes made by the call are visible to the
    // script. A value parameter gets a copy and leaves that object as it was.
    static decltype(auto) Pass(Store& s) {
        if constexpr (kPtr)
            return static_cast<P>(s);
        else if constexpr (std::is_reference_v<P>)
            return static_cast<P>(*s);
        else
            return D(*s);
    }
    static bool Match(lua_State* L, int idx, bool strict) {
        // Nil matches a pointer parameter in the strict pass too.
        return (kPtr && lua_isnoneornil(L, idx)) || Convert<D>::Is(L, idx, strict);
    }
    static std::string Name(const Registry* r) { return Convert<D>::Name(r) + (kPtr ? "?" : ""); }
};

// A non-const reference to a plain value (number, string, enum, sequence, table): an out parameter.
template <class P>
struct Param<P, std::enable_if_t<!detail::kSpecial<std::remove_cvref_t<P>> && std::is_lvalue_reference_v<P> &&
                                 !std::is_const_v<std::remove_reference_t<P>> &&
                                 detail::kOutLike<std::remove_cvref_t<P>>>> {
    using D = std::remove_cvref_t<P>;
    // Takes no Lua argument: the store starts as D{} and is pushed after the call. For bool
    // Find(int id, std::string& name) a script passes only id and gets the bool and the name.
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

// Says "out" explicitly, also for types where a plain reference would mean an object from Lua. The
// parameter must be declared by value, because only the exact type Out<T> matches here.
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
    // Both reads an argument and returns a result. A function doing *n += 1 on a Ref<int> gives 5
    // for the argument 4, and 1 for nil.
    static constexpr int kConsumes = 1;
    static constexpr bool kOut = true;
    static constexpr bool kOptional = true;
    using Store = T;
    static Store Get(lua_State* L, int idx) {
        return lua_isnoneornil(L, idx) ? T{} : Convert<T>::Get(L, idx);
    }
    static Ref<T> Pass(Store& s) { return Ref<T>{&s}; }
    static bool Match(lua_State* L, int idx, bool strict) {
        return lua_isnoneornil(L, idx) || Convert<T>::Is(L, idx, strict);
    }
    static std::string Name(const Registry* r) { return "ref " + Convert<T>::Name(r); }
    static void PushOut(lua_State* L, const Store& s) { Convert<T>::Push(L, s); }
};

// Offsets are sums of kConsumes, so a total of at least this value marks a variadic list, and
// ordinary lists must stay far shorter. Params must be the last parameter that takes an argument,
// since one behind it would get an offset past 1000.
inline constexpr int kRest = 1000;  // consumes every remaining argument

// Has no Match of its own, because MatchOne checks the elements one by one.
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

// The same taken by const reference.
template <class T>
struct Param<const Params<T>&> : Param<Params<T>> {};

// Hands the state to a callable that asks for it. As it consumes nothing, DescribeParam leaves it
// out of the documented parameters.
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

// The object a method is called on, from the store ReadSelf filled (a dead object left it empty: the call
// does nothing).
template <class P>
struct SelfParam {
    using Raw = std::remove_cvref_t<P>;
    static constexpr bool kShared = detail::kIsShared<Raw>;
    using C = std::remove_cv_t<std::conditional_t<
        kShared, typename std::conditional_t<kShared, Raw, std::shared_ptr<int>>::element_type,
        std::remove_pointer_t<Raw>>>;
    static decltype(auto) Pass(const SelfStore& s) {
        C* p = static_cast<C*>(s.p);
        if constexpr (kShared) {
            // A copy of the handle (the function may take it by value or by const reference).
            if (s.h->owner) return Raw(s.h->owner, p);
            return Raw(std::shared_ptr<C>(), p);
        } else if constexpr (std::is_pointer_v<Raw>) {
            return static_cast<P>(p);
        } else {
            return static_cast<P>(*p);
        }
    }
};

// [-0, +0] The object at idx as the class t (an argument error when it is not one); empty when it is dead.
SelfStore ReadSelf(lua_State* L, int idx, const std::type_info& t);

// ReadSelf with the common case inline: an object of exactly the class asked for.
inline SelfStore ReadSelfFast(lua_State* L, int idx, const std::type_info& t) {
    auto* h = static_cast<Holder*>(lua_touserdata(L, idx));
    if (h && lua_rawlen(L, idx) >= sizeof(Holder) && h->magic == kHolderMagic && h->ptr && h->cls->type == t)
        return h->cls->alive(h->ptr) ? SelfStore{h->ptr, h} : SelfStore{};
    return ReadSelf(L, idx, t);
}

// Call names R explicitly, so a returned T& can be told from a returned T. The order of the
// branches matters, as the last one takes whatever the earlier ones leave.
template <class R>
void PushResult(lua_State* L, R&& r, const Holder* self) {
    using D = std::remove_cvref_t<R>;
    // Each tuple element becomes a Lua result of its own, in order, and an empty tuple pushes
    // nothing.
    if constexpr (detail::kIsTuple<D>) {
        std::apply([&](auto&&... e) { (PushResult(L, e, self), ...); }, r);
    } else if constexpr (std::is_pointer_v<D> && kIsObject<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        using O = std::remove_cv_t<std::remove_pointer_t<D>>;
        // The owner of self is passed along, because the object returned may be a part of self.
        // The const is cast away for PushRef, which gets a plain O*.
        ObjectKind<O>::PushRef(L, const_cast<O*>(r), self ? self->owner : nullptr);
    } else if constexpr (std::is_lvalue_reference_v<R> && (kIsObject<D> || detail::kIsMap<D>)) {
        // A returned reference is pushed as the object itself, not as a copy.
        ObjectKind<D>::PushRef(L, const_cast<D*>(&r), self ? self->owner : nullptr);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        Convert<const char*>::Push(L, r);
    } else {
        Convert<D>::Push(L, r);
    }
}

// How many values PushResult pushes for an R: one, none for void, one per element of a tuple.
template <class R>
constexpr int ResultCount() {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>)
        return 0;
    else if constexpr (detail::kIsTuple<D>)
        return []<class... E>(std::tuple<E...>*) {
            return (0 + ... + ResultCount<E>());
        }(static_cast<D*>(nullptr));
    else
        return 1;
}

// Takes types apart in the way PushResult does, so the documented results agree with the pushed
// ones. A void result adds no name.
template <class R>
void ResultNames(std::vector<TypeNameFn>& out) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
    } else if constexpr (detail::kIsTuple<D>) {
        // The null pointer only lets the lambda deduce the element types and is never
        // dereferenced.
        [&]<class... E>(std::tuple<E...>*) { (ResultNames<E>(out), ...); }(static_cast<D*>(nullptr));
    } else if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*>) {
        out.push_back(&Convert<std::remove_cv_t<std::remove_pointer_t<D>>>::Name);
    } else if constexpr (std::is_same_v<D, const char*>) {
        out.push_back(&Convert<const char*>::Name);
    } else {
        out.push_back(&Convert<D>::Name);
    }
}

// Here argno counts Lua arguments from 1, and -1 stands for self. The text in what comes from the
// ArgumentError being reported.
std::string ArgErrorText(const CallSite& cs, int argno, const char* what);

// Everything about a call that depends only on its Lua-visible parameters: reading and matching them, out
// parameters, their part of the docs. It is instantiated once per parameter list and shared by every
// callable with that list, whatever its class and result; what is left per callable is Call.
template <bool kSelf, class Idx, class... A>
struct Invoker;

template <bool kSelf, size_t... I, class... A>
struct Invoker<kSelf, std::index_sequence<I...>, A...> {
    static constexpr size_t N = sizeof...(A);
    using Args = std::tuple<A...>;
    template <size_t J>
    using P = std::tuple_element_t<J, Args>;
    using Stores = std::tuple<typename Param<A>::Store...>;

    // Running sums of kConsumes. For (int, Out<float>, std::string) they are 0, 1, 1, 2: the
    // string is the second Lua argument and the last entry is the total. The leading 0 in c keeps
    // the array from being empty when there are no parameters.
    static constexpr std::array<int, N + 1> Offsets() {
        std::array<int, N + 1> a{};
        int c[] = {0, Param<A>::kConsumes...};
        for (size_t i = 0; i < N; ++i) a[i + 1] = a[i] + c[i + 1];
        return a;
    }
    static constexpr std::array<int, N + 1> kOffsets = Offsets();
    static constexpr bool kVariadic = kOffsets[N] >= kRest;

    // Sets argno before each conversion, so that Invoke knows which argument failed when Get
    // throws.
    template <size_t J>
    static typename Param<P<J>>::Store GetOne(lua_State* L, const CallSite& cs, int& argno) {
        using Pr = Param<P<J>>;
        int idx = cs.firstArg + kOffsets[J];
        if constexpr (Pr::kConsumes == kRest) {
            typename Pr::Store all;
            // One past the last argument. With firstArg 2, nargs 3 and an offset of 1, stack slots
            // 3 and 4 are read as arguments 2 and 3.
            int last = cs.firstArg + cs.nargs;
            for (int i = idx; i < last; ++i) {
                argno = i - cs.firstArg + 1;
                all.values.push_back(Convert<std::remove_cvref_t<decltype(all.values[0])>>::Get(L, i));
            }
            return all;
        } else {
            argno = idx - cs.firstArg + 1;
            // The slot at idx may hold something else once the arguments have run out. An optional
            // parameter is therefore read from just above the stack top, where there is certainly
            // no value.
            if (Pr::kConsumes > 0 && idx >= cs.firstArg + cs.nargs) {
                // A missing argument reads as nil / no value.
                if constexpr (Pr::kOptional) return Pr::Get(L, lua_gettop(L) + 1);
            }
            return Pr::Get(L, idx);
        }
    }

    template <size_t J>
    static void PushOut(lua_State* L, const typename Param<P<J>>::Store& s) {
        // Does nothing for ordinary parameters, so Invoke can call it for the whole list and the
        // extra results keep the declared order.
        if constexpr (Param<P<J>>::kOut) Param<P<J>>::PushOut(L, s);
    }

    static constexpr int kOuts = (0 + ... + (Param<A>::kOut ? 1 : 0));

    // Reads self and the arguments, lets call(self, stores) run the callable and push its result, then
    // pushes the out parameters. An argument error gets the member's name and the argument's number.
    template <class CallIt>
    static int ReadAndCall(lua_State* L, const Overload& o, const CallSite& cs, CallIt&& call) {
        int argno = 0;
        try {
            SelfStore self;
            if constexpr (kSelf) {
                argno = -1;
                self = ReadSelfFast(L, cs.selfIdx, *o.self);
            }
            Stores st{GetOne<I>(L, cs, argno)...};
            argno = 0;
            if constexpr (kSelf) {
                if (!self.p) return 0;  // dead object: nothing happens, nil comes back
            }
            int n = call(self, &st);
            (PushOut<I>(L, std::get<I>(st)), ...);
            return n + kOuts;
        } catch (const ArgumentError& e) {
            if (argno == 0) throw;
            throw ArgumentError(ArgErrorText(cs, argno, e.what()));
        }
    }

    // The overload among others (MemberFn::Dispatch chose it): the callable through o.call.
    static int Invoke(lua_State* L, const Overload& o, const CallSite& cs) {
        return ReadAndCall(
            L, o, cs, [&](const SelfStore& self, Stores* st) { return o.call(L, o.fn.get(), self, st); });
    }

    // A member with one signature as its own Lua function, one per callable so the callable is called
    // directly: arguments from kFirst (2 after self or a type table, else 1), an extra one refused.
    template <class F, class R, class Self, int kFirst>
    static int Entry(lua_State* L) {
        const auto* m = static_cast<const MemberFn*>(lua_touserdata(L, lua_upvalueindex(1)));
        return Protected(L, [&] {
            StackCheck chk(L);
            const Overload& o = m->overloads.front();
            CallSite cs{m, kSelf ? 1 : 0, kFirst, lua_gettop(L) - (kFirst - 1)};
            if constexpr (!kVariadic) {
                if (cs.nargs > o.maxArgs && !m->takesExtra) [[unlikely]]
                    throw ArgumentError(ArgErrorText(cs, o.maxArgs + 1, "no value expected"));
            }
            return chk.Return(ReadAndCall(L, o, cs, [&](const SelfStore& self, Stores* st) {
                return Call<F, R, Self>(L, o.fn.get(), self, st);
            }));
        });
    }

    // Self is the callable's first parameter for methods, void for statics. Returns the values pushed: known
    // from R, but for std::tuple<>, which a callable taking the lua_State returns after pushing by hand.
    template <class F, class R, class Self>
    static int Call(lua_State* L, const void* fn, const SelfStore& self, void* stores) {
        const F& f = *static_cast<const F*>(fn);
        [[maybe_unused]] Stores& st = *static_cast<Stores*>(stores);
        [[maybe_unused]] const Holder* h = self.h;
        constexpr bool kByHand = std::is_same_v<std::remove_cvref_t<R>, std::tuple<>>;
        [[maybe_unused]] int top0 = kByHand ? lua_gettop(L) : 0;
        if constexpr (std::is_void_v<Self>) {
            if constexpr (std::is_void_v<R>)
                f(Param<A>::Pass(std::get<I>(st))...);
            else
                binding::PushResult<R>(L, f(Param<A>::Pass(std::get<I>(st))...), h);
        } else if constexpr (std::is_member_function_pointer_v<F>) {
            if constexpr (std::is_void_v<R>)
                std::invoke(f, SelfParam<Self>::Pass(self), Param<A>::Pass(std::get<I>(st))...);
            else
                binding::PushResult<R>(
                    L, std::invoke(f, SelfParam<Self>::Pass(self), Param<A>::Pass(std::get<I>(st))...), h);
        } else {
            if constexpr (std::is_void_v<R>)
                f(SelfParam<Self>::Pass(self), Param<A>::Pass(std::get<I>(st))...);
            else
                binding::PushResult<R>(L, f(SelfParam<Self>::Pass(self), Param<A>::Pass(std::get<I>(st))...),
                                       h);
        }
        if constexpr (kByHand)
            return lua_gettop(L) - top0;
        else
            return ResultCount<R>();
    }

    // Tests one parameter without converting it or raising an error, so overloads can be tried in
    // turn.
    template <size_t J>
    static bool MatchOne(lua_State* L, const CallSite& cs, bool strict) {
        using Pr = Param<P<J>>;
        int idx = cs.firstArg + kOffsets[J];
        if constexpr (Pr::kConsumes == 0) {
            return true;
        } else if constexpr (Pr::kConsumes == kRest) {
            using T = std::remove_cvref_t<decltype(std::declval<typename Pr::Store>().values[0])>;
            // All remaining arguments must fit the element type, and having none left is a match.
            for (int i = idx; i < cs.firstArg + cs.nargs; ++i)
                if (!Convert<T>::Is(L, i, strict)) return false;
            return true;
        } else {
            // A missing argument is acceptable only where GetOne can read it as nil.
            if (idx >= cs.firstArg + cs.nargs) return Pr::kOptional;
            return Pr::Match(L, idx, strict);
        }
    }
    static bool Match([[maybe_unused]] lua_State* L, [[maybe_unused]] const CallSite& cs,
                      [[maybe_unused]] bool strict) {
        // Stops at the first parameter that does not fit. Surplus arguments go unnoticed here; the
        // limit for them is in maxArgs.
        return (MatchOne<I>(L, cs, strict) && ...);
    }

    template <class Pr>
    static void DescribeParam(Overload& o, int& count) {
        if constexpr (Pr::kConsumes > 0) {
            o.params.push_back(&Pr::Name);
            ++count;
            // This is the position of the last required parameter, not the number of required
            // ones. With a registered class Foo, (int, Foo*) needs 1 argument, but (Foo*, int)
            // needs 2.
            if (!Pr::kOptional && Pr::kConsumes != kRest) o.minArgs = count;
        }
    }
    template <class Pr>
    static void DescribeOut(Overload& o) {
        if constexpr (Pr::kOut) o.results.push_back(&Pr::Name);
    }
    // Everything but the call and the result names (which go first in o.results).
    static void Describe(Overload& o) {
        o.invoke = &Invoke;
        o.match = &Match;
        int count = 0;
        o.minArgs = 0;
        (DescribeParam<Param<A>>(o, count), ...);
        // -1 means no upper limit.
        o.maxArgs = kVariadic ? -1 : count;
        (DescribeOut<Param<A>>(o), ...);
    }
};

namespace detail {
// Separates the object from the other parameters. Foo::f(int) and Bar::g(int) both end up with
// Invoker<true, std::index_sequence<0>, int>.
template <bool kSelf, class Args>
struct InvokerOf;
template <class... A>
struct InvokerOf<false, std::tuple<A...>> {
    using type = Invoker<false, std::index_sequence_for<A...>, A...>;
    using Self = void;
};
template <class S, class... A>
struct InvokerOf<true, std::tuple<S, A...>> {
    using type = Invoker<true, std::index_sequence_for<A...>, A...>;
    using Self = S;
};

// kEntryFirst: where the arguments of the overload's own entry start (2 after self or a type table, 1 for
// statics); 0 makes none (properties, indexers: reached through their metamethods).
template <bool kSelf, class F, int kEntryFirst = 0>
Overload MakeOverload(F f) {
    using Sig = FnSig<F>;
    using Of = InvokerOf<kSelf, typename Sig::Args>;
    Overload o;
    ResultNames<typename Sig::Ret>(o.results);
    Of::type::Describe(o);
    o.call = &Of::type::template Call<F, typename Sig::Ret, typename Of::Self>;
    if constexpr (kEntryFirst > 0)
        o.entry = &Of::type::template Entry<F, typename Sig::Ret, typename Of::Self, kEntryFirst>;
    if constexpr (kSelf) o.self = &typeid(typename SelfParam<typename Of::Self>::C);
    o.fn = ErasedFn::Make(static_cast<F&&>(f));
    return o;
}
}  // namespace detail

template <class F>
Overload MakeMethodOverload(F f) {
    return detail::MakeOverload<true, F, 2>(static_cast<F&&>(f));
}
template <class F>
Overload MakeStaticOverload(F f) {
    return detail::MakeOverload<false, F, 1>(static_cast<F&&>(f));
}

// Gives a single callable the MemberFn form that class members have, with one static overload. The
// name is kept only as displayName.
template <class F>
std::unique_ptr<MemberFn> MakeFreeFunction(std::string name, F f) {
    auto m = std::make_unique<MemberFn>();
    m->displayName = std::move(name);
    m->overloads.push_back(MakeStaticOverload(std::move(f)));
    return m;
}

}  // namespace binding
