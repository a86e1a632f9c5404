/*
 * Exposes the networking, buffer and HTTP classes to Lua through a binding registry. RegisterNet
 * runs three groups of registrations, which map Lua names to C++ members, mostly through small
 * lambdas that pick an overload or adapt ownership. Lua functions set as network handlers are
 * wrapped in callable structs stored in the network's own handler slots; when the network fires a
 * slot, the struct pushes the function and its arguments and makes a protected call. Reading the
 * property finds the wrapper in the slot again and returns the function it holds.
 */
#include "net/lua_net.h"

#include "binding/binding.h"
#include "net/ipv6_support_midleware.h"
#include "net/message_queue.h"
#include "net/qd_semaphore.h"
#include "net/qd_tcp_network.h"
#include "net/simple_http.h"
#include "net/stream_buffer.h"
#include "net/stream_buffer_pool.h"

namespace mrv {
namespace {

using namespace Networks;
using binding::Bytes;
using binding::LuaRef;
using CustomDataStruct::StreamBuffer;
using CustomDataStruct::StreamBufferPool;

// A Lua function as a connection handler. The sender is pushed as the network's own Lua object (a weak
// link: the handler lives inside the network and must not keep it alive).
struct LuaConnectionHandler {
    LuaRef fn;
    // Filled from the shared pointer given to SetConnectionHandler. A strong pointer here would
    // form a cycle, network to slot to handler to network, and the network would never be freed.
    std::weak_ptr<QdNetworkBase> owner;
    // Calls fn(sender, result, msg) and drops any results. It works directly on the Lua state,
    // which is not thread-safe, so it must run on the thread that uses that state.
    void operator()(QdNetworkBase* sender, int32_t result, const std::string& msg) const {
        lua_State* L = fn.State();
        // Without a state there is no stack to push on, so the check comes before any Lua call and
        // the error goes to whoever fired the handler.
        if (!L) throw binding::LuaError("attempt to call a Lua function of a disposed environment", "");
        binding::StackCheck chk(L);
        int base = lua_gettop(L);
        fn.Push(L);
        // The raw sender pointer cannot give Lua shared ownership, so the weak link is locked for
        // it. Lua gets nil when the owner has expired or is a different object from the sender.
        // The locked pointer also keeps the network alive until this call returns, even if the Lua
        // function drops its last other reference.
        auto self = owner.lock();
        if (self && self.get() == sender)
            binding::Convert<std::shared_ptr<QdNetworkBase>>::Push(L, self);
        else
            lua_pushnil(L);
        lua_pushinteger(L, result);
        // Pushed with its length, so a message with zero bytes inside arrives whole.
        lua_pushlstring(L, msg.data(), msg.size());
        // The 3 must match the values pushed after the function. With base 4, the function sits at
        // index 5 and the arguments at 6 to 8; the call consumes all four and the stack is back at
        // 4.
        binding::ProtectedCall(L, 3, 0);
        lua_settop(L, base);
    }
};

// A Lua function as a packet handler: (bytes as a Lua string or nil, msgId, msgLen).
struct LuaPacketHandler {
    LuaRef fn;
    // Works like the connection handler but passes no sender, so it needs no link to the network.
    // A null view becomes nil, which a script can tell from an empty string, while msgLen is
    // passed on as received, not measured from the bytes.
    void operator()(const ByteView* bytes, int32_t msgId, int32_t msgLen) const {
        lua_State* L = fn.State();
        if (!L) throw binding::LuaError("attempt to call a Lua function of a disposed environment", "");
        binding::StackCheck chk(L);
        int base = lua_gettop(L);
        fn.Push(L);
        if (bytes)
            lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
        else
            lua_pushnil(L);
        lua_pushinteger(L, msgId);
        lua_pushinteger(L, msgLen);
        binding::ProtectedCall(L, 3, 0);
        lua_settop(L, base);
    }
};

// target() gives a pointer only when the slot holds exactly a LuaConnectionHandler. An empty slot,
// or one set from C++ with another callable, therefore reads as an empty reference.
LuaRef HandlerFunction(const ConnectionHandler& h) {
    if (auto* w = h.target<LuaConnectionHandler>()) return w->fn;
    return {};
}

// Nil clears the slot. A value of another type throws before the slot is touched, so the previous
// handler stays in place after the error.
void SetConnectionHandler(ConnectionHandler& slot, const std::shared_ptr<QdNetworkBase>& self, LuaRef fn) {
    if (fn.Type() == LUA_TNIL) {
        slot = nullptr;
        return;
    }
    if (fn.Type() != LUA_TFUNCTION) throw binding::ArgumentError("function expected");
    // The shared pointer is narrowed to the weak owner here; fn is moved only after both type
    // checks have used it.
    slot = LuaConnectionHandler{std::move(fn), self};
}

constexpr binding::EnumName<SOCKSTAT> kSockStatNames[] = {
    {"CLOSED", SOCKSTAT::CLOSED}, {"CONNECTING", SOCKSTAT::CONNECTING}, {"CONNECTED", SOCKSTAT::CONNECTED}};
constexpr binding::EnumName<AddressFamily> kFamilyNames[] = {
    {"InterNetwork", AddressFamily::InterNetwork}, {"InterNetworkV6", AddressFamily::InterNetworkV6}};
constexpr binding::EnumName<HTTP_TYPE> kHttpTypeNames[] = {{"GET", HTTP_TYPE::GET},
                                                           {"POST", HTTP_TYPE::POST}};

// Adds the members common to the base and the TCP client, with N as the class being registered.
// The connection setters take a shared_ptr because the handler needs a weak link to its network;
// the packet setter stores no owner, so a plain reference is enough. A member added here appears
// on both classes.
template <class N>
void NetworkMembers(binding::ClassBuilder<N>& b) {
    b.Property(
         "OnConnect", [](const N& n) { return HandlerFunction(n.OnConnect); },
         [](std::shared_ptr<N> n, LuaRef fn) { SetConnectionHandler(n->OnConnect, n, std::move(fn)); })
        .Property(
            "OnClosed", [](const N& n) { return HandlerFunction(n.OnClosed); },
            [](std::shared_ptr<N> n, LuaRef fn) { SetConnectionHandler(n->OnClosed, n, std::move(fn)); })
        .Property(
            "ReceivePkgHandle",
            [](const N& n) -> LuaRef {
                // The word template is required because n has a dependent type; without it the
                // compiler would read the angle bracket as a comparison.
                if (auto* w = n.ReceivePkgHandle.template target<LuaPacketHandler>()) return w->fn;
                return {};
            },
            [](N& n, LuaRef fn) {
                // Follows the same rule as SetConnectionHandler: nil clears, a function is
                // wrapped, and anything else throws with the old handler still set.
                if (fn.Type() == LUA_TNIL)
                    n.ReceivePkgHandle = nullptr;
                else if (fn.Type() != LUA_TFUNCTION)
                    throw binding::ArgumentError("function expected");
                else
                    n.ReceivePkgHandle = LuaPacketHandler{std::move(fn)};
            })
        .Property("mStatus", [](const N& n) { return n.Status(); })
        .Method("SetHostPort", [](N& n, const std::string& ip, int32_t port) { n.SetHostPort(ip, port); })
        .Method("Connect", [](N& n) { n.Connect(); })
        .Method("IsConnect", [](const N& n) { return n.IsConnect(); })
        .Method("UpdateNetwork", [](N& n) { n.UpdateNetwork(); })
        .Method("SendMessage", [](N& n, const Bytes& msg) { n.SendMessage(msg); })
        .Method("Close", [](N& n) { n.Close(); })
        .Method("Dispose", [](N& n) { n.Dispose(); })
        .Method("DoConnect", [](N& n) { n.DoConnect(); })
        .Method("OnConnected", [](N& n) { n.OnConnected(); })
        .Method("StartAllThread", [](N& n) { n.StartAllThread(); })
        .Method("StopAllThread", [](N& n) { n.StopAllThread(); })
        .Method("DoClose", [](N& n) { n.DoClose(); });
}

void RegisterTcp(binding::Registry& r) {
    r.Enum<SOCKSTAT>("Networks.SOCKSTAT", kSockStatNames);
    r.Enum<AddressFamily>("Networks.AddressFamily", kFamilyNames);
    r.Class<ESocketError>("Networks.ESocketError")
        .Summary("Results passed to connection handlers.")
        .Constant("NORMAL", ESocketError::NORMAL)
        .Constant("ERROR_1", ESocketError::ERROR_1)
        .Constant("ERROR_2", ESocketError::ERROR_2)
        .Constant("ERROR_3", ESocketError::ERROR_3)
        .Constant("ERROR_4", ESocketError::ERROR_4)
        .Constant("ERROR_5", ESocketError::ERROR_5);

    // The factory takes the length as the script gives it; it is not computed from the bytes, so
    // the caller must keep the two in step.
    r.Class<Message>("Networks.Message")
        .Summary("One received message: id, body length after inflating, body (nil for none).")
        .Constructor<>()
        .Factory([](int32_t id, int32_t len, std::optional<Bytes> bytes) {
            return std::make_shared<Message>(id, len, std::move(bytes));
        })
        .Field("msgId", &Message::msgId)
        .Field("msgLen", &Message::msgLen)
        .Field("bytes", &Message::bytes);

    r.Class<QdNetworkEvt>("Networks.QdNetworkEvt")
        .Summary("A pending connection event.")
        .Constructor<>()
        .Field("result", &QdNetworkEvt::result)
        .Field("msg", &QdNetworkEvt::msg);

    // No constructor or factory is registered for the base; scripts create the TCP class below.
    auto base =
        r.Class<QdNetworkBase>("Networks.QdNetworkBase")
            .Summary("Base of the threaded network client: events, receive queue, main-thread dispatch.");
    NetworkMembers(base);
    auto tcp =
        r.Class<QdTcpNetwork>("Networks.QdTcpNetwork")
            .Summary("The TCP client: framed messages, receive and send threads, UpdateNetwork() delivery.")
            .Base<QdNetworkBase>()
            .Constructor<>()
            .Factory(
                [](int32_t maxBytesOnceSent) { return std::make_shared<QdTcpNetwork>(maxBytesOnceSent); })
            .Factory([](int32_t maxBytesOnceSent, int32_t maxReceiveBuffer) {
                return std::make_shared<QdTcpNetwork>(maxBytesOnceSent, maxReceiveBuffer);
            })
            .Method("SetParam", &QdTcpNetwork::SetParam)
            .Method("YHCode", &QdTcpNetwork::YHCode);
    // Instantiates the shared members a second time, so that their lambdas take QdTcpNetwork
    // itself instead of the base.
    NetworkMembers(tcp);

    // Both names are registered twice, with and without a count, and each lambda names the C++
    // call that its argument list stands for.
    r.Class<QdSemaphore>("Networks.QdSemaphore")
        .Summary("Counting semaphore of the send thread.")
        .Constructor<>()
        .Method("WaitResource", [](QdSemaphore& s) { s.WaitResource(); })
        .Method("WaitResource", [](QdSemaphore& s, int32_t n) { s.WaitResource(n); })
        .Method("ProduceResrouce", [](QdSemaphore& s) { s.ProduceResrouce(); })
        .Method("ProduceResrouce", [](QdSemaphore& s, int32_t n) { s.ProduceResrouce(n); });

    // MoveTo passes on the list behind the Ref, not a copy, so the queue fills the caller's own
    // list.
    r.Class<IMessageQueue>("Networks.IMessageQueue")
        .Summary("Thread-safe queue of received messages.")
        .Method("Add", [](IMessageQueue& q, const Message& m) { q.Add(m); })
        .Method("MoveTo", [](IMessageQueue& q, binding::Ref<std::vector<Message>> list) { q.MoveTo(*list); })
        .Method("Empty", [](IMessageQueue& q) { return q.Empty(); })
        .Method("Dispose", [](IMessageQueue& q) { q.Dispose(); });
    r.Class<MessageQueue>("Networks.MessageQueue").Base<IMessageQueue>().Constructor<>().Constructor<int>();
    r.Class<ISendMessageQueue>("Networks.ISendMessageQueue")
        .Summary("Thread-safe queue of outgoing frames.")
        .Method("Add", [](ISendMessageQueue& q, const Bytes& b) { q.Add(b); })
        .Method("MoveTo",
                [](ISendMessageQueue& q, binding::Ref<std::vector<Bytes>> list) { q.MoveTo(*list); })
        .Method("Empty", [](ISendMessageQueue& q) { return q.Empty(); })
        .Method("Dispose", [](ISendMessageQueue& q) { q.Dispose(); });
    r.Class<SendMessageQueue>("Networks.SendMessageQueue")
        .Base<ISendMessageQueue>()
        .Constructor<>()
        .Constructor<int>();

    r.Class<IPv6SupportMidleware>("Networks.IPv6SupportMidleware")
        .Summary("Address family of a host name: IPv6 when DNS gives an IPv6 address first.")
        .Static("GetIPv6", &IPv6SupportMidleware::GetIPv6)
        .Static("getIPType", [](const std::string& ip, const std::string& ports,
                                binding::Out<std::string> newIp, binding::Out<AddressFamily> family) {
            // The C++ function returns nothing and writes both results through its reference
            // parameters, which the two Out holders supply.
            IPv6SupportMidleware::getIPType(ip, ports, *newIp, *family);
        });
}

void RegisterBuffers(binding::Registry& r) {
    r.Class<StreamBuffer>("CustomDataStruct.StreamBuffer")
        .Summary("A fixed-size byte buffer with a stream position.")
        .Factory([](int32_t size, bool canWrite, bool canRead) {
            return std::make_shared<StreamBuffer>(size, canWrite, canRead);
        })
        .Property("size", &StreamBuffer::size)
        .Property("canWrite", &StreamBuffer::canWrite)
        .Property("canRead", &StreamBuffer::canRead)
        .Method("SetOperate", &StreamBuffer::SetOperate)
        .Method("GetBuffer", [](StreamBuffer& b) { return Bytes(b.GetBuffer()); })
        .Method("Position", &StreamBuffer::Position)
        .Method("SetPosition", &StreamBuffer::SetPosition)
        .Method("ResetStream", &StreamBuffer::ResetStream)
        .Method("ClearBuffer", &StreamBuffer::ClearBuffer)
        .Method("CopyFrom", [](StreamBuffer& b, const Bytes& src, int32_t srcOffset, int32_t dstOffset,
                               int32_t length) { b.CopyFrom(src, srcOffset, dstOffset, length); })
        // Lua strings cannot be written into: the destination comes back as the result.
        .Method("CopyTo",
                [](StreamBuffer& b, const Bytes& dst, int32_t srcOffset, int32_t dstOffset, int32_t length) {
                    // The argument is const, so CopyTo writes into a copy. The caller's string
                    // stays as it was, and a script that ignores the result loses the copied
                    // bytes.
                    Bytes out = dst;
                    b.CopyTo(out, srcOffset, dstOffset, length);
                    return out;
                })
        .Method("ToArray", [](StreamBuffer& b) { return b.ToArray(); })
        .Method("ToArray",
                [](StreamBuffer& b, int32_t start, int32_t length) { return b.ToArray(start, length); })
        .Method("Dispose", &StreamBuffer::Dispose);

    // Everything here is static, since the pools belong to the process and not to an object.
    // RecycleBuffer hands the pool a copy of its const argument, so the caller's bytes are not
    // taken away.
    r.Class<StreamBufferPool>("CustomDataStruct.StreamBufferPool")
        .Summary("Process-wide pools of stream buffers and byte arrays, keyed by exact size.")
        .Constant("BUFFER_POOL_SIZE", StreamBufferPool::BUFFER_POOL_SIZE)
        .Constant("BUFFER_IGNORE_SIZE", StreamBufferPool::BUFFER_IGNORE_SIZE)
        .StaticProperty("streamCount", [] { return StreamBufferPool::StreamCount(); })
        .StaticProperty("bufferCount", [] { return StreamBufferPool::BufferCount(); })
        .Static(
            "GetStream",
            [](int32_t size, bool canWrite, bool canRead) {
                // Moves the stream into a shared_ptr, the form in which Lua can hold it.
                return std::shared_ptr<StreamBuffer>(StreamBufferPool::GetStream(size, canWrite, canRead));
            })
        // Lua shares the stream, so the pool gets an equal fresh one and the shared one lets its buffer go.
        .Static("RecycleStream",
                [](const std::shared_ptr<StreamBuffer>& s) {
                    // A null or zero-sized stream is ignored: nothing enters the pool and nothing
                    // is disposed.
                    if (!s || s->size() == 0) return;
                    // The replacement gets the size and both access flags but none of the
                    // contents. They are read from the shared stream before it is disposed, so
                    // this call has to stay ahead of Dispose.
                    StreamBufferPool::RecycleStream(
                        std::make_unique<StreamBuffer>(s->size(), s->canWrite(), s->canRead()));
                    // Acts on the one shared object, so every other Lua reference to this stream
                    // sees it disposed too.
                    s->Dispose();
                })
        .Static("GetBuffer", [](int32_t size) { return StreamBufferPool::GetBuffer(size); })
        .Static("GetBuffer", [](StreamBuffer& s) { return StreamBufferPool::GetBuffer(s); })
        .Static("GetBuffer", [](StreamBuffer& s, int32_t start,
                                int32_t length) { return StreamBufferPool::GetBuffer(s, start, length); })
        .Static("DeepCopy", [](const std::optional<Bytes>& b) { return StreamBufferPool::DeepCopy(b); })
        .Static("RecycleBuffer", [](const Bytes& b) { StreamBufferPool::RecycleBuffer(Bytes(b)); });
}

// Registers the request type, its HttpInfo record and the SimpleHttp component. HttpGet and
// HttpPost take the same arguments in the same order: URL, form, optional body, callback and
// time-out.
void RegisterHttp(binding::Registry& r) {
    r.Enum<HTTP_TYPE>("HTTP_TYPE", kHttpTypeNames);
    r.Class<HttpInfo>("HttpInfo")
        .Summary("One request of SimpleHttp.")
        .Constructor<>()
        .Field("url", &HttpInfo::url)
        .Field("type", &HttpInfo::type)
        .Field("formData", &HttpInfo::formData)
        .Field("byteData", &HttpInfo::byteData)
        .Field("timeOut", &HttpInfo::timeOut)
        .Field("callbackDel", &HttpInfo::callbackDel);
    using Form = std::map<std::string, std::string>;
    r.Class<SimpleHttp>("SimpleHttp")
        .Summary(
            "Fire-and-forget HTTP request on its own object; the callback gets the request, or nil on "
            "time-out.")
        .Base<engine::Behaviour>()
        .StaticProperty("newInstance", [] { return SimpleHttp::newInstance().shared(); })
        .Static("HttpGet",
                [](const std::string& url, const Form& form, const std::optional<Bytes>& body,
                   HttpInfo::Callback cb,
                   float timeOut) { SimpleHttp::HttpGet(url, form, body, std::move(cb), timeOut); })
        .Static("HttpPost",
                [](const std::string& url, const Form& form, const std::optional<Bytes>& body,
                   HttpInfo::Callback cb,
                   float timeOut) { SimpleHttp::HttpPost(url, form, body, std::move(cb), timeOut); })
        .Method("StartHttp", &SimpleHttp::StartHttp)
        .Method("Complete", &SimpleHttp::Complete)
        .Field("m_info", &SimpleHttp::m_info)
        .Field("m_www", &SimpleHttp::m_www)
        .Field("m_during", &SimpleHttp::m_during);
}

}  // namespace

// The single entry point of these bindings; a new group of registrations has to be called from
// here to reach Lua.
void RegisterNet(binding::Registry& r) {
    RegisterTcp(r);
    RegisterBuffers(r);
    RegisterHttp(r);
}

}  // namespace mrv
