// The reference's sentences, parameter names and examples for the networking types.
#include "net/lua_net_notes.h"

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
using CustomDataStruct::StreamBuffer;
using CustomDataStruct::StreamBufferPool;
using P = std::vector<std::string>;

// The members both network classes export.
template <class N>
void NoteNetworkMembers(binding::ClassBuilder<N>& b) {
    // One set of texts serves both network classes, so the wording has to hold for each of them.
    // The names must be spelled as NetworkMembers exports them. The SendMessage text counts from
    // 0: a 6-byte header takes up indexes 0 to 5, so the checksum is its last byte and the body
    // starts at index 6. A 10-byte frame therefore has 4 body bytes, and a 6-byte frame has none.
    b.Note("OnConnect",
           "Handler(network, result, msg) for the connect outcome, run by UpdateNetwork; result is "
           "ESocketError.NORMAL on success; nil removes it.")
        .Note(
            "OnClosed",
            "Handler(network, result, msg) for a failed connect or an ended connection (ESocketError code), "
            "run by UpdateNetwork after the messages received before it; nil removes it.")
        .Note("ReceivePkgHandle",
              "Handler(bytes, msgId, msgLen) for each received message, run by UpdateNetwork; bytes is the "
              "inflated body as a string or nil.")
        .Note("mStatus", "The connection state (Networks.SOCKSTAT: CLOSED, CONNECTING, CONNECTED).")
        .Note("SetHostPort", "Stores the server address and port for the next Connect.", P{"ip", "port"})
        .Note("Connect",
              "Closes any current connection and starts connecting in the background; a failure to start is "
              "reported to OnConnect with ERROR_3 or ERROR_4.")
        .Note("IsConnect", "Whether the state is CONNECTED.")
        .Note(
            "UpdateNetwork",
            "Delivers the queued messages to ReceivePkgHandle, then the ready connection events to OnConnect "
            "and OnClosed; call it once per frame.")
        .Note("SendMessage",
              "Stamps the frame's checksum byte (index 5) from YHCode of the body, queues the frame for the "
              "send "
              "thread; a frame shorter than its 6-byte header is an error.",
              P{"msg"})
        .Note("Close",
              "Closes the socket, stops the threads and reports ESocketError.ERROR_5 \"Disconnected!\" to "
              "OnClosed; nothing happens without a socket.")
        .Note("Dispose", "Drops the queued outgoing frames and closes as Close does.")
        .Note("DoConnect", "Resolves the address family and starts the connect worker without closing first.")
        .Note("OnConnected",
              "Marks the connection CONNECTED, reports NORMAL to OnConnect and starts the threads.")
        .Note("StartAllThread",
              "Starts the receive thread (and the send thread of the TCP client) when not running.")
        .Note("StopAllThread", "Stops and joins the threads, returning the queued messages to the pool.")
        .Note("DoClose", "Closes and drops the socket and stops the threads, without reporting.");
}

// Documents what RegisterTcp exports, using the same C++ type and the same Lua name for each
// class. A class renamed there has to be renamed here too.
void NoteTcp(binding::Registry& r) {
    // The numbers are typed into the text and do not follow the constants by themselves. Connect's
    // note also has ERROR_3 and ERROR_4 reach OnConnect for a failed start, so a change to what a
    // code means touches both places.
    r.Class<ESocketError>("Networks.ESocketError")
        .Note("NORMAL", "0: connected.")
        .Note("ERROR_1", "-1: the connect failed, or sending failed.")
        .Note("ERROR_2", "-2: the connection was closed while sending.")
        .Note("ERROR_3", "-3: the server closed the connection (a read of 0 bytes).")
        .Note("ERROR_4", "-4: a receive or start-up failure.")
        .Note("ERROR_5", "-5: closed by Close.");
    // The single "new" note covers both registered forms, the one without arguments and the one
    // with id, length and body. The parameter names are those of the longer form, in its order.
    r.Class<Message>("Networks.Message")
        .Note("new", "A message; with no arguments id and length are 0 and the body nil.",
              P{"id", "len", "bytes"})
        .Note("msgId", "The message id from the frame header.")
        .Note("msgLen", "The body length after inflating.")
        .Note("bytes", "The body, or nil for none.");
    r.Class<QdNetworkEvt>("Networks.QdNetworkEvt")
        .Note("new", "An empty event.")
        .Note("result", "The ESocketError code.")
        .Note("msg", "The event's text.");
    // Kept in a variable so that the shared texts can be added to it by reference.
    auto base = r.Class<QdNetworkBase>("Networks.QdNetworkBase");
    NoteNetworkMembers(base);
    auto tcp = r.Class<QdTcpNetwork>("Networks.QdTcpNetwork");
    NoteNetworkMembers(tcp);
    // Adds the texts for what only the TCP client exports. In the example the Lua escapes are
    // decimal, so the buffer holds 0x10, 0x20, 0x30, 0x40 and 0x50. With base 1, seed 2 and a
    // check length of 4, the terms are 1^16=17, 2^32=34, 1^48=49 and 2^64=66, which add up to 166;
    // the fifth byte lies beyond the check length and is not counted. The part that needs a server
    // is left as a Lua comment, so the example runs without a connection.
    tcp.Note(
           "new",
           "A closed client; maxBytesOnceSent defaults to 102400 and maxReceiveBuffer (the receive buffer's "
           "size) to 524288.",
           P{"maxBytesOnceSent", "maxReceiveBuffer"})
        .Note("SetParam", "Sets the checksum keys: the base, the seed and how many body bytes are summed.",
              P{"byBase", "bySeed", "byCheckLen"})
        .Note(
            "YHCode",
            "Sums byBase XOR the even-indexed and bySeed XOR the odd-indexed bytes of up to byCheckLen bytes "
            "from offset.",
            P{"buf", "offset"}, "the sum; 0 for a negative offset.")
        .Example(R"(local net = CS.Networks.QdTcpNetwork()
net:SetParam(1, 2, 4)
-- (1 ~ 0x10) + (2 ~ 0x20) + (1 ~ 0x30) + (2 ~ 0x40)
assert(net:YHCode("\16\32\48\64\80", 0) == 17 + 34 + 49 + 66)
local log = {}
net.OnConnect = function(sender, result, msg) log[#log + 1] = "connect " .. result end
net.OnClosed = function(sender, result, msg) log[#log + 1] = "closed " .. msg end
net.ReceivePkgHandle = function(bytes, msgId, msgLen) log[#log + 1] = "message " .. msgId end
assert(net.mStatus == CS.Networks.SOCKSTAT.CLOSED and not net:IsConnect())
net:UpdateNetwork()  -- nothing queued: no handler runs
assert(#log == 0)
-- With a server: net:SetHostPort("127.0.0.1", 9000); net:Connect(); then net:UpdateNetwork() every frame.)");

    // One note serves both overloads of each method, hence "default 1". Starting from no units,
    // ProduceResrouce(2) lets two plain WaitResource calls through and a third one blocks. A
    // script that waits with no units left stops its own thread until another thread produces
    // some.
    r.Class<QdSemaphore>("Networks.QdSemaphore")
        .Note("new", "A semaphore with no units.")
        .Note("WaitResource", "Blocks until n units (default 1) are available and takes them.", P{"n"})
        .Note("ProduceResrouce", "Adds n units (default 1) and wakes the waiters.", P{"n"});
    // The notes go on the interface, where RegisterTcp enters the methods. MoveTo appends, so a
    // list that already holds two messages keeps them in front of the moved ones.
    r.Class<IMessageQueue>("Networks.IMessageQueue")
        .Note("Add", "Appends a message.", P{"msg"})
        .Note("MoveTo", "Moves every queued message, oldest first, to the end of list.", P{"list"})
        .Note("Empty", "Whether nothing is queued.")
        .Note("Dispose", "Returns the queued bodies to the buffer pool, the first time only.");
    // The summary is given here because the registration of this class sets none; the same goes
    // for SendMessageQueue.
    r.Class<MessageQueue>("Networks.MessageQueue")
        .Summary("The received-message queue.")
        .Note("new", "An empty queue; capacity is the initial room.", P{"capacity"});
    // Mirrors the notes of IMessageQueue, with whole frames in place of messages, so a change in
    // queue behaviour usually needs both texts edited.
    r.Class<ISendMessageQueue>("Networks.ISendMessageQueue")
        .Note("Add", "Appends a frame.", P{"msg"})
        .Note("MoveTo", "Moves every queued frame, oldest first, to the end of list.", P{"list"})
        .Note("Empty", "Whether nothing is queued.")
        .Note("Dispose", "Returns the queued frames to the buffer pool, the first time only.");
    r.Class<SendMessageQueue>("Networks.SendMessageQueue")
        .Summary("The outgoing-frame queue.")
        .Note("new", "An empty queue; capacity is the initial room.", P{"capacity"});
    // GetIPv6 packs its answer into one string: "localhost" gives "localhost&&ipv4" when the first
    // address is IPv4. getIPType gives two results instead, the address and then the family, in
    // the order of its Out parameters.
    r.Class<IPv6SupportMidleware>("Networks.IPv6SupportMidleware")
        .Note("GetIPv6", "Resolves host; an unknown name is an error.", P{"host", "port"},
              "host followed by \"&&ipv6\" when the first address is IPv6, else by \"&&ipv4\".")
        .Note("getIPType", "The address and family to connect with.", P{"ip", "ports"},
              "the address and Networks.AddressFamily (InterNetworkV6 when GetIPv6 says ipv6).");
}

void NoteBuffers(binding::Registry& r) {
    // The rule that an empty buffer must be writable appears twice, for the constructor and for
    // SetOperate, and both texts have to agree. CopyFrom changes the buffer itself, while CopyTo
    // leaves its dst argument alone and returns a changed copy, so a script has to use the result.
    r.Class<StreamBuffer>("CustomDataStruct.StreamBuffer")
        .Note("new",
              "A zero-filled buffer of size bytes with the given stream rights; a size of 0 needs canWrite.",
              P{"size", "canWrite", "canRead"})
        .Note("size", "The buffer's length in bytes (0 once disposed).")
        .Note("canWrite", "Whether the stream may write.")
        .Note("canRead", "Whether the stream may read.")
        .Note("SetOperate", "Changes the stream rights; an empty buffer must stay writable.",
              P{"canWrite", "canRead"})
        .Note("GetBuffer", "A copy of the whole buffer.", {}, "a string.")
        .Note("Position", "The stream position; a buffer that can neither read nor write is an error.")
        .Note("SetPosition", "Moves the stream position.", P{"offset"})
        .Note("ResetStream", "Moves the stream position back to 0.")
        .Note("ClearBuffer", "Fills the buffer with zeros.")
        .Note("CopyFrom",
              "Copies length bytes of src from srcOffset into the buffer at dstOffset; ranges are checked.",
              P{"src", "srcOffset", "dstOffset", "length"})
        .Note("CopyTo", "Copies length bytes of the buffer from srcOffset into a copy of dst at dstOffset.",
              P{"dst", "srcOffset", "dstOffset", "length"}, "the changed copy of dst.")
        .Note("ToArray", "A copy of the whole buffer, or of length bytes from start (pooled arrays).",
              P{"start", "length"}, "a string.")
        .Note("Dispose", "Lets the buffer and its stream go; size becomes 0.");
    // The figures 1500 and 10240 are written out by hand and must be edited along with the
    // constants. The limit is inclusive: an array of 10240 bytes can be pooled, one of 10241
    // cannot. Offsets count from 0, unlike Lua's string positions: in the example CopyFrom("abc",
    // 0, 2, 3) fills bytes 2 to 4, which ToArray(2, 3) reads back and GetBuffer():sub(3, 5) would
    // also give. The last assert shows that a recycled stream is spent, with size 0.
    r.Class<StreamBufferPool>("CustomDataStruct.StreamBufferPool")
        .Note("BUFFER_POOL_SIZE", "1500: the pool's nominal capacity.")
        .Note("BUFFER_IGNORE_SIZE", "10240: arrays longer than this are never pooled.")
        .Note("streamCount", "Stream buffers waiting in the pool.")
        .Note("bufferCount", "Byte arrays waiting in the pool.")
        .Note("GetStream",
              "A pooled stream buffer of exactly size bytes, or a new one; size must be positive.",
              P{"size", "canWrite", "canRead"})
        .Note("RecycleStream", "Gives a buffer of that size back to the pool and disposes the one passed.",
              P{"stream"})
        .Note("GetBuffer",
              "A zero-filled array of size bytes (pooled up to 10240), or a copy of a stream buffer's bytes.",
              P{"size"}, "a string.")
        .Note("DeepCopy", "A copy of the bytes.", P{"bytes"}, "the copy, or nil for nil.")
        .Note("RecycleBuffer",
              "Gives an array back to the pool; empty ones and ones over 10240 bytes are dropped.",
              P{"bytes"})
        .Example(R"(local Pool = CS.CustomDataStruct.StreamBufferPool
local s = Pool.GetStream(16, true, true)
s:CopyFrom("abc", 0, 2, 3)
assert(s:ToArray(2, 3) == "abc" and #s:GetBuffer() == 16)
Pool.RecycleStream(s)
assert(s.size == 0))");
}

// Documents what RegisterHttp exports except the HTTP_TYPE enum, whose two values are named in the
// text of the type field.
void NoteHttp(binding::Registry& r) {
    // Despite its name, formData supplies headers and the body travels in byteData, which the
    // texts spell out. The time-out is counted in frame time, so it advances only as frames run.
    r.Class<HttpInfo>("HttpInfo")
        .Note("new", "An empty GET request with a 10-second time-out.")
        .Note("url", "The address.")
        .Note("type", "HTTP_TYPE.GET or HTTP_TYPE.POST.")
        .Note("formData", "Request headers; a Content-Type entry sets the POST body's type.")
        .Note("byteData", "The POST body, or nil.")
        .Note("timeOut", "Seconds of frame time before the callback gets nil.")
        .Note("callbackDel", "The completion callback.");
    // The callback has two outcomes, the finished request or nil, so the example tests for nil
    // before it reads any field; indexing nil would raise a Lua error. Its arguments follow the
    // order url, headers, body, callback, seconds, with nil standing for "no body". A finished
    // request is not the same as a successful one, which is why the example prints the response
    // code as well as the text.
    r.Class<SimpleHttp>("SimpleHttp")
        .Note("newInstance", "A new unnamed object that survives scene loads, with a SimpleHttp on it.")
        .Note(
            "HttpGet",
            "Sends a GET with form's entries as headers on a new object; cb(request) runs once when it ends, "
            "cb(nil) on time-out, then the object is destroyed.",
            P{"url", "form", "body", "cb", "timeOut"})
        .Note("HttpPost",
              "Sends body as a POST (form's Content-Type, else application/x-www-form-urlencoded) with the "
              "other entries as headers; the callback runs as for HttpGet.",
              P{"url", "form", "body", "cb", "timeOut"})
        .Note("StartHttp", "Starts info's request on this object.", P{"info"})
        .Note("Complete", "Calls the callback with the request (logging its errors) and destroys the object.")
        .Note("m_info", "The request being run, nil once called back.")
        .Note("m_www", "The engine web request.")
        .Note("m_during", "Seconds waited so far.")
        .Example(R"(-- The callback gets the finished request (status and text), or nil after timeOut seconds.
local function done(www)
    if www == nil then print("timed out") return end
    print(www.responseCode, www.text)
end
CS.SimpleHttp.HttpGet("http://127.0.0.1:1/version.txt", { Accept = "text/plain" }, nil, done, 5))");
}

}  // namespace

// Counterpart of RegisterNet, with one helper for each of its helpers and in the same order. A new
// group of classes needs a function in both places.
void NoteNet(binding::Registry& r) {
    NoteTcp(r);
    NoteBuffers(r);
    NoteHttp(r);
}

}  // namespace mrv
