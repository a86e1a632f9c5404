// The TCP client driven from Lua through CS.Networks against a real loopback peer.
#include "net/lua_net.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "binding/binding.h"
#include "loopback_server.h"

using namespace nettest;

namespace {

class LuaNet : public ::testing::Test {
  protected:
    void SetUp() override {
        mrv::RegisterNet(registry);
        env.Install(registry);
    }
    void Run(const std::string& chunk) { env.DoString(chunk); }
    template <class T>
    T Global(const std::string& name) {
        return env.Global().Get<T>(name);
    }
    // Calls the Lua `step()` (which pumps UpdateNetwork) until it returns true; real time passes between
    // calls.
    bool PumpLua(int maxCalls = 20000) {
        for (int i = 0; i < maxCalls; ++i) {
            // Each test defines its own global `step`, so one loop serves different end
            // conditions. With 20000 calls the sleeps alone give the peer at least 10 seconds.
            auto r = env.DoString("return step()");
            if (!r.empty() && r[0].As<bool>()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // The registry is declared before the environment, so it is destroyed after it.
    binding::Registry registry;
    binding::LuaEnv env;
};

TEST_F(LuaNet, HandlersAreLuaFunctionsAndAClosedHandlerMayCallClose) {
    LoopbackServer server;
    std::vector<uint8_t> fromClient;
    server.OnAccept([&](Peer& p, int) {
        // One write carries three frames: a plain one, a compressed one and an empty heartbeat, so
        // the client has to cut them apart itself.
        p.Write(Concat({Frame(7, "hello"), Frame(8, std::string(300, 'z'), true), Frame(20001, "")}));
        // Waiting for the client's frame keeps the connection open until the Lua connect handler
        // has run and sent its message.
        p.ReadFrame(fromClient);
        p.Close();  // the peer ends the connection
    });
    // The pack format '>I2I2BB' builds the six header bytes 00 09 00 04 00 00: id 9, body length
    // 4, no compression and checksum 0, which sending fills in. The step ends only at 'closed -5',
    // the event caused by the handler's own Close, and not at the peer's close before it.
    Run("net = CS.Networks.QdTcpNetwork() "
        "net:SetParam(0x11, 0x22, 4) "
        "log = {} "
        "net.OnConnect = function(sender, result, msg) "
        "  log[#log + 1] = 'connect ' .. result .. ' ' .. msg "
        "  sameSender = rawequal(sender, net) or sender == net "
        "  local body = 'ping' "
        "  sender:SendMessage(string.pack('>I2I2BB', 9, #body, 0, 0) .. body) "
        "end "
        "net.OnClosed = function(sender, result, msg) "
        "  log[#log + 1] = 'closed ' .. result "
        "  sender:Close() "
        "end "
        "net.ReceivePkgHandle = function(bytes, id, len) "
        "  log[#log + 1] = 'msg ' .. id .. ' ' .. len .. ' ' .. (bytes and #bytes or 'nil') "
        "  if id == 7 then first = bytes end "
        "end "
        "function step() net:UpdateNetwork() "
        "  for _, l in ipairs(log) do if l == 'closed -5' then return true end end return false end "
        "net:SetHostPort('127.0.0.1', " +
        std::to_string(server.Port()) +
        ") "
        "net:Connect()");
    ASSERT_TRUE(PumpLua());
    // The session thread writes fromClient, so it must be joined before the vector is read below.
    server.JoinSessions();

    EXPECT_TRUE(Global<bool>("sameSender"));
    EXPECT_EQ(Global<std::string>("first"), "hello");
    auto log = Global<binding::LuaTable>("log");
    std::vector<std::string> lines;
    for (int i = 1; i <= log.Length(); ++i) lines.push_back(log.Get<std::string>(i));
    // Messages come before the events of the same UpdateNetwork, so only the order within each kind is fixed.
    std::vector<std::string> msgs, events;
    // The search is limited to position 0, so it only tests whether the line starts with "msg".
    for (auto& l : lines) (l.rfind("msg", 0) == 0 ? msgs : events).push_back(l);
    EXPECT_EQ(msgs, (std::vector<std::string>{"msg 7 5 5", "msg 8 300 300", "msg 20001 0 nil"}));
    // Connected, the peer's close (-3), then the Close the handler made (-5): the handler's call returned.
    EXPECT_EQ(events, (std::vector<std::string>{"connect 0 Connect successfully", "closed -3", "closed -5"}));
    Run("status = net.mStatus connected = net:IsConnect()");
    EXPECT_EQ(Global<int>("status"), 0);
    EXPECT_FALSE(Global<bool>("connected"));

    // The frame the Lua side sent arrived whole, with the checksum stamped over its 4 body bytes.
    ASSERT_EQ(fromClient.size(), 10u);
    EXPECT_EQ(std::string(fromClient.begin() + 6, fromClient.end()), "ping");
    // The keys alternate over the body: 97 + 75 + 127 + 69 = 368, or 0x170. The header has one
    // byte for it, so 0x70 is sent, while YHCode below returns the full 368.
    int sum = ('p' ^ 0x11) + ('i' ^ 0x22) + ('n' ^ 0x11) + ('g' ^ 0x22);
    EXPECT_EQ(fromClient[5], static_cast<uint8_t>(sum & 0xFF));
    // The doubled backslashes leave the escapes to Lua, which turns them into six zero bytes in
    // place of a header; offset 6 then starts at the body.
    Run("yh = net:YHCode('\\0\\0\\0\\0\\0\\0ping', 6)");
    EXPECT_EQ(Global<int>("yh"), sum);
    Run("net:Dispose()");
}

TEST_F(LuaNet, ConnectFailureAndHandlerErrorsReachLua) {
    int port = UnusedPort();
    Run("net = CS.Networks.QdTcpNetwork(1024, 4096) got = nil "
        "net.OnClosed = function(s, r, m) got = r .. ' ' .. m end "
        "function step() net:UpdateNetwork() return got ~= nil end "
        "net:SetHostPort('127.0.0.1', " +
        std::to_string(port) + ") net:Connect()");
    // The failure is not raised by Connect but arrives through the closed handler during a later
    // UpdateNetwork, so it has to be pumped for.
    ASSERT_TRUE(PumpLua());
    EXPECT_EQ(Global<std::string>("got"), "-1 Connect failed");
    Run("failed = CS.Networks.ESocketError.ERROR_1 connecting = CS.Networks.SOCKSTAT.CONNECTING "
        "state = net.mStatus");
    EXPECT_EQ(Global<int>("failed"), -1);
    // After a failed connect the status still reads CONNECTING.
    EXPECT_EQ(Global<int>("state"), Global<int>("connecting"));

    // A handler that raises: the error reaches the Lua caller of UpdateNetwork.
    Run("net.OnClosed = function() error('handler fault') end "
        "net:Connect() "
        "function step() local ok, e = pcall(net.UpdateNetwork, net) "
        "  if not ok then err = tostring(e) return true end return false end");
    // The pcall inside step catches the handler's error as it leaves UpdateNetwork, and the failed
    // call is what ends the loop. The same client is connected again to the unused port to get a
    // second closed event.
    ASSERT_TRUE(PumpLua());
    EXPECT_NE(Global<std::string>("err").find("handler fault"), std::string::npos);
    // Assigning nil removes a handler, and reading it back gives nil.
    Run("net.OnClosed = nil net.OnConnect = nil assert(net.OnClosed == nil) net:Dispose()");
}

TEST_F(LuaNet, PoolsQueuesAndBuffersAreReachable) {
    // Walks the bound types in one chunk. ToArray(2, 3) takes three bytes from offset 2 of
    // 'abcdefgh', which is 'cde'; the recycled stream is then requested again at the same size to
    // see whether its bytes were cleared. MoveTo fills the table it is given and returns it, and
    // getIPType returns two values, the address and its family.
    Run("local P = CS.CustomDataStruct.StreamBufferPool "
        "ignore = P.BUFFER_IGNORE_SIZE "
        "local b = P.GetBuffer(16) len = #b "
        "local s = P.GetStream(8, true, true) s:CopyFrom('abcdefgh', 0, 0, 8) "
        "part = s:ToArray(2, 3) size = s.size "
        "P.RecycleStream(s) pooled = P.streamCount "
        "local again = P.GetStream(8, true, true) cleared = again:ToArray() "
        "local ok = pcall(P.GetBuffer, 0) zeroFails = not ok "
        "local q = CS.Networks.MessageQueue(4) "
        "q:Add(CS.Networks.Message(3, 2, 'hi')) q:Add(CS.Networks.Message(4, 0, nil)) "
        "local list = q:MoveTo({}) moved = #list firstBody = list[1].bytes secondBody = list[2].bytes "
        "empty = q:Empty() "
        "local ip, fam = CS.Networks.IPv6SupportMidleware.getIPType('127.0.0.1', '80') "
        "newIp = ip family = fam v4 = CS.Networks.AddressFamily.InterNetwork");
    EXPECT_EQ(Global<int>("ignore"), 10240);
    EXPECT_EQ(Global<int>("len"), 16);
    EXPECT_EQ(Global<std::string>("part"), "cde");
    EXPECT_EQ(Global<int>("size"), 8);
    // The pool is shared by the whole process, so other streams may be in it and only a lower
    // bound holds.
    EXPECT_GE(Global<int>("pooled"), 1);
    EXPECT_EQ(Global<std::string>("cleared"), std::string(8, '\0'));
    EXPECT_TRUE(Global<bool>("zeroFails"));
    EXPECT_EQ(Global<int>("moved"), 2);
    EXPECT_EQ(Global<std::string>("firstBody"), "hi");
    // Read as an optional so that a nil body is told apart from an empty string.
    EXPECT_EQ(Global<std::optional<std::string>>("secondBody"), std::nullopt);
    EXPECT_TRUE(Global<bool>("empty"));
    EXPECT_EQ(Global<std::string>("newIp"), "127.0.0.1");
    EXPECT_EQ(Global<int>("family"), Global<int>("v4"));
}

}  // namespace
