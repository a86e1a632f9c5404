// The demo game server driven by the real client: login, compressed welcome, update stream, clean logout.
#include "net/demo_game_server.h"

#include <gtest/gtest.h>

#include "demo_game.pb.h"
#include "loopback_server.h"
#include "net/frame_cutter.h"
#include "net/qd_tcp_network.h"

using namespace nettest;

namespace {
std::vector<uint8_t> ProtoFrame(mrv::demo::MsgId id, const google::protobuf::MessageLite& m) {
    return mrv::BuildFrame(static_cast<uint16_t>(id), m.SerializeAsString());
}
}  // namespace

// The order matters: the connection must be reported before the login goes out, and the logout is
// sent only once every update has arrived, so the goodbye can be held against the full count.
TEST(DemoGameServer, LoginWelcomeUpdatesAndCleanLogout) {
    mrv::DemoServerOptions opts;
    opts.updates = 25;
    opts.intervalMs = 1;
    // With 25 updates, a heartbeat every 10 makes two in all, which is the count the wait below
    // asks for under id 20001.
    opts.heartbeatEvery = 10;
    mrv::DemoGameServer server(opts);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    Networks::QdTcpNetwork net;
    Recorder rec;
    rec.Attach(net);
    net.SetHostPort("127.0.0.1", server.Port());
    net.Connect();
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.FirstEvent("OnConnect") != nullptr; }));
    ASSERT_EQ(rec.FirstEvent("OnConnect")->id, Networks::ESocketError::NORMAL);

    mrv::demo::LoginRequest login;
    login.set_account("tester");
    login.set_client_version("1.0.0");
    net.SendMessage(ProtoFrame(mrv::demo::MSG_LOGIN_REQUEST, login));

    // Events are left out because an event's id holds its result code, which must not be counted
    // as a message id.
    auto count = [&](int id) {
        size_t n = 0;
        for (auto& i : rec.items) n += !i.isEvent && i.id == id;
        return n;
    };
    ASSERT_TRUE(
        PumpUntil(net, rec, [&] { return count(mrv::demo::MSG_STATE_UPDATE) == 25 && count(20001) == 2; }));

    // The welcome came first, inflated by the client.
    const Recorder::Item* welcomeItem = nullptr;
    for (auto& i : rec.items)
        if (!i.isEvent) {
            welcomeItem = &i;
            break;
        }
    ASSERT_NE(welcomeItem, nullptr);
    ASSERT_EQ(welcomeItem->id, mrv::demo::MSG_WELCOME);
    mrv::demo::Welcome welcome;
    ASSERT_TRUE(welcome.ParseFromString(welcomeItem->text));
    EXPECT_EQ(welcome.display_name(), "tester");
    EXPECT_EQ(welcome.known_maps_size(), 8);
    EXPECT_GT(welcome.motd().size(), 1000u);

    // Ticks must run from 0 to 24 in log order, so a lost, repeated or swapped update shows up at
    // the first tick that differs.
    uint32_t tick = 0;
    for (auto& i : rec.items) {
        if (i.isEvent || i.id != mrv::demo::MSG_STATE_UPDATE) continue;
        mrv::demo::StateUpdate u;
        ASSERT_TRUE(u.ParseFromString(i.text));
        EXPECT_EQ(u.tick(), tick++);
        // This is an ASSERT because the next line reads entity 0, which must exist.
        ASSERT_EQ(u.entities_size(), 4);
        EXPECT_EQ(u.entities(0).id(), welcome.player_id());
    }

    mrv::demo::LogoutRequest logout;
    logout.set_reason("done");
    net.SendMessage(ProtoFrame(mrv::demo::MSG_LOGOUT_REQUEST, logout));
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.FirstEvent("OnClosed") != nullptr; }));
    ASSERT_EQ(count(mrv::demo::MSG_GOODBYE), 1u);
    mrv::demo::Goodbye bye;
    for (auto& i : rec.items) {
        if (!i.isEvent && i.id == mrv::demo::MSG_GOODBYE) {
            ASSERT_TRUE(bye.ParseFromString(i.text));
        }
    }
    EXPECT_EQ(bye.updates_sent(), 25u);
    // The server closed the stream after its goodbye: the peer-close code.
    EXPECT_EQ(rec.FirstEvent("OnClosed")->id, Networks::ESocketError::ERROR_3);
    net.Close();
    server.Stop();
    EXPECT_EQ(server.SessionsFinished(), 1);
}

TEST(DemoGameServer, RejectsABadLogin) {
    mrv::DemoGameServer server(mrv::DemoServerOptions{});
    ASSERT_TRUE(server.Start());
    Networks::QdTcpNetwork net;
    Recorder rec;
    rec.Attach(net);
    net.SetHostPort("127.0.0.1", server.Port());
    net.Connect();
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.FirstEvent("OnConnect") != nullptr; }));
    // The length 3 is passed explicitly. Each 0xff byte has the varint continuation bit set, so
    // the field tag never ends and protobuf cannot parse the body as a login.
    net.SendMessage(mrv::BuildFrame(mrv::demo::MSG_LOGIN_REQUEST, std::string("\xff\xff\xff", 3)));
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.FirstEvent("OnClosed") != nullptr; }));
    ASSERT_GE(rec.Messages(), 1u);
    // Item 0 is the connect event, logged before the bad login was sent, so item 1 is the server's
    // first answer. Waiting for the close event and asserting one message guarantee that the index
    // exists.
    EXPECT_EQ(rec.items[1].id, mrv::demo::MSG_LOGIN_REJECTED);
}
