#pragma once
// The Lua binding: environment, references, callbacks and the registry of exported host types.
//
// How a subsystem exports itself
// ------------------------------
// Each subsystem has one file src/<folder>/lua_<subsystem>.cpp with a function that adds its types to a
// Registry. That file only checks and converts; the classes themselves know nothing of Lua.
//
//     #include "binding/binding.h"
//     #include "net/qd_tcp_network.h"
//
//     enum class Mode { Idle, Busy };
//     constexpr binding::EnumName<Mode> kModeNames[] = {{"Idle", Mode::Idle}, {"Busy", Mode::Busy}};
//
//     void RegisterNet(binding::Registry& r) {
//         r.Enum<Mode>("Networks.Mode", kModeNames);              // CS.Networks.Mode.Busy == 1
//         r.Class<Networks::QdTcpNetwork>("Networks.QdTcpNetwork")  // CS.Networks.QdTcpNetwork
//             .Constructor<>()                                     // CS.Networks.QdTcpNetwork()
//             .Method("SendMessage", &Networks::QdTcpNetwork::SendMessage)   // net:SendMessage(...)
//             .Method("SendMessage", [](Networks::QdTcpNetwork& n, const binding::Bytes& b) { ... })
//             .Property("mode", &QdTcpNetwork::GetMode, &QdTcpNetwork::SetMode)  // net.mode = 1
//             .Field("onConnect", &QdTcpNetwork::onConnect)        // std::function field: assign a Lua
//             function .Static("YHCode", &Networks::QdTcpNetwork::YHCode)   //
//             CS.Networks.QdTcpNetwork.YHCode(...) .StaticProperty("Instance", [] { return
//             &QdTcpNetwork::Instance(); });
//     }
//
// The owner of the environment (LuaManager) calls every Register* function on one Registry, then
// env.Install(registry) on each new LuaEnv. Rules of the conversions:
// - numbers, booleans, strings, enums (integers; a member name also works), std::optional (nil),
//   std::vector/std::list (Lua sequences, copied), std::map/unordered_map by value (tables, copied);
// - binding::Bytes (std::vector<uint8_t>) is a Lua string; CS.Bytes(s) picks a byte-array overload over
//   a std::string one;
// - registered classes: std::shared_ptr<T> shares ownership with Lua; T&/T* results of instance members are
//   kept alive through the object they came from; T&/T* results of statics are taken as static lifetime
//   (singletons); T by value is copied. Value types (Registry::Value) are always copied;
// - a member returning a std::stack/std::queue/std::map by reference, or a field of that type, is a live
//   object (Count, Push/Pop/Peek, Enqueue/Dequeue, ContainsKey, TryGetValue, [key], pairs);
// - a field whose type has `Id AddListener(std::function<...>)` / `RemoveListener(Id)`, registered with
//   Event(), is reached as obj.ev:AddListener(fn) / obj.ev:RemoveListener(fn);
// - std::function parameters and fields take Lua functions (a Lua error inside becomes binding::LuaError
//   thrown where the host calls it);
// - binding::Out<T> (or a plain non-const T& of a value type) is an out parameter, binding::Ref<T> a ref
//   parameter: both come back as extra results after the return value; binding::Params<T> takes every
//   remaining argument; binding::Type takes a type table (go:AddComponent(CS.X)); lua_State* gets the state.
// - overloads are chosen by argument count, then by exact Lua types, then with Lua's coercions.
// - an object whose Liveness<T>::Alive is false (by default: `IsNull()` is true) ignores calls, reads as
//   nil and answers obj:IsNull() / CS.IsNull(obj) with true.
// - C++ exceptions thrown by host code become Lua errors with their message.
#include "binding/convert.h"
#include "binding/docs.h"
#include "binding/invoke.h"
#include "binding/lua_env.h"
#include "binding/lua_error.h"
#include "binding/lua_ref.h"
#include "binding/object.h"
#include "binding/protect.h"
#include "binding/registry.h"
#include "binding/stack_check.h"
