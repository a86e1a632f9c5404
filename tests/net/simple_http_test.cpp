// SimpleHttp against a real HTTP server on loopback; time-outs on the virtual clock.
#include "net/simple_http.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "http_echo_server.h"
#include "support/web_world_test.h"

namespace {

// Checks SimpleHttp's requests from C++: what is sent, what the callback gets, and when the object
// behind a request disappears. Record turns a callback into entries in a Result, and LiveRequests
// counts the SimpleHttp objects in the world. Tests with a real reply pump frames until one of
// these changes, while time-out tests step an exact number of frames. Failures inside callbacks
// are read from the fixture's `errors` list.
struct Result {
    int calls = 0;
    bool gotNull = false;
    std::string text;
    long code = 0;
    std::string error;
};

class SimpleHttpTest : public mrv::test::WebWorldTest {
  protected:
    // The callback holds a reference to `r`, so the Result must outlive the request. On a null
    // request just the count and `gotNull` change; text, code and error keep their old values.
    HttpInfo::Callback Record(Result& r) {
        return [&r](const std::shared_ptr<engine::WebRequest>& www) {
            ++r.calls;
            r.gotNull = www == nullptr;
            if (www) {
                r.text = www->text();
                r.code = www->responseCode();
                r.error = www->error();
            }
        };
    }
    size_t LiveRequests() const { return world->FindObjectsOfType<SimpleHttp>(true).size(); }

    mrv::test::HttpEchoServer server;
    // Far beyond the virtual time a test pumps through, so these requests end by their reply and
    // not by the clock.
    static constexpr float kNoTimeOut = 1e9f;
};

TEST_F(SimpleHttpTest, PostSendsHeadersAndBodyAndCallsBackOnceThenLeavesNothing) {
    Result r;
    SimpleHttp::HttpPost(server.Url("/echo"),
                         {{"X-Token", "t1"}, {"Content-Type", "application/octet-stream"}},
                         std::vector<uint8_t>{'a', 'b', 'c'}, Record(r), kNoTimeOut);
    // The object exists as soon as HttpPost returns, before a frame has run.
    EXPECT_EQ(LiveRequests(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return r.calls > 0; }));
    // The echo holds method, token, content type and body, separated by bars.
    EXPECT_EQ(r.text, "POST|t1|application/octet-stream|abc");
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(LiveRequests(), 0u);
    // Extra frames give a repeated callback the chance to show up.
    world->RunFrames(5);
    EXPECT_EQ(r.calls, 1);
}

TEST_F(SimpleHttpTest, PostWithoutBodyIsStillAPost) {
    Result r;
    SimpleHttp::HttpPost(server.Url("/echo"), {}, std::nullopt, Record(r), kNoTimeOut);
    ASSERT_TRUE(PumpUntil([&] { return r.calls > 0; }));
    // Compares just the method and its bar, leaving open which content type is sent without a
    // body.
    EXPECT_EQ(r.text.substr(0, 5), "POST|");
}

TEST_F(SimpleHttpTest, GetIsSentForRealAndFinishesLikePost) {
    Result r;
    SimpleHttp::HttpGet(server.Url("/echo"), {{"X-Token", "g"}}, std::nullopt, Record(r), kNoTimeOut);
    ASSERT_TRUE(PumpUntil([&] { return r.calls > 0; }));
    EXPECT_EQ(r.text, "GET|g||");
    EXPECT_EQ(LiveRequests(), 0u);
}

TEST_F(SimpleHttpTest, HttpErrorsReachTheCallbackUninterpreted) {
    Result r;
    SimpleHttp::HttpGet(server.Url("/missing"), {}, std::nullopt, Record(r), kNoTimeOut);
    ASSERT_TRUE(PumpUntil([&] { return r.calls > 0; }));
    EXPECT_FALSE(r.gotNull);
    EXPECT_EQ(r.code, 404);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(SimpleHttpTest, TimeOutOnTheVirtualClockCallsBackWithNullOnce) {
    struct Case {
        float timeOut;
        int framesBefore;  // frames in which the request must still be waiting
    };
    // A time-out of 0 must not fire inside HttpPost itself, but within the next two frames. With
    // 0.5 the request is still waiting after 29 frames and must have ended by frame 31.
    for (Case c : {Case{0, 0}, Case{0.5f, 29}}) {
        Result r;
        SimpleHttp::HttpPost(server.Url("/stall"), {}, std::nullopt, Record(r), c.timeOut);
        for (int i = 0; i < c.framesBefore; ++i) world->Step();
        EXPECT_EQ(r.calls, 0) << c.timeOut;
        world->RunFrames(2);
        EXPECT_EQ(r.calls, 1) << c.timeOut;
        EXPECT_TRUE(r.gotNull);
        EXPECT_EQ(LiveRequests(), 0u);
        world->RunFrames(3);
        EXPECT_EQ(r.calls, 1);
    }
}

TEST_F(SimpleHttpTest, ThrowingCallbackIsLoggedAndTheObjectStillGoes) {
    SimpleHttp::HttpGet(
        server.Url("/echo"), {}, std::nullopt,
        [](const std::shared_ptr<engine::WebRequest>&) { throw std::runtime_error("boom"); }, kNoTimeOut);
    // The callback leaves no result behind, so the test waits for the object to vanish, which must
    // happen despite the exception.
    ASSERT_TRUE(PumpUntil([&] { return LiveRequests() == 0; }));
    ASSERT_EQ(errors.size(), 1u);
    // `rfind` with position 0 is a prefix test: the text after the line break is left unchecked.
    EXPECT_EQ(errors[0].rfind("http complete callback got exception boom\n", 0), 0u) << errors[0];

    // Cleared so that the count below covers the time-out path alone, which logs a different
    // message.
    errors.clear();
    SimpleHttp::HttpGet(
        server.Url("/stall"), {}, std::nullopt,
        [](const std::shared_ptr<engine::WebRequest>&) { throw std::runtime_error("late"); }, 0);
    world->RunFrames(2);
    EXPECT_EQ(LiveRequests(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("http timeout callback got exception late\n", 0), 0u) << errors[0];
}

TEST_F(SimpleHttpTest, NullCallbackAndNullRecord) {
    SimpleHttp::HttpGet(server.Url("/echo"), {}, std::nullopt, nullptr, kNoTimeOut);
    // With no callback to observe, the object's removal is the sign that the request finished.
    ASSERT_TRUE(PumpUntil([&] { return LiveRequests() == 0; }));
    EXPECT_TRUE(errors.empty());

    auto idle = SimpleHttp::newInstance();
    idle->StartHttp(nullptr);
    world->RunFrames(3);
    EXPECT_FALSE(idle.IsNull());  // nothing started: the object waits for someone else to destroy it
    EXPECT_EQ(idle->m_info, nullptr);
}

TEST_F(SimpleHttpTest, RequestInFlightSurvivesASceneLoad) {
    world->RegisterScene(0, "Empty", [] {});
    Result r;
    SimpleHttp::HttpGet(server.Url("/echo"), {}, std::nullopt, Record(r), kNoTimeOut);
    // The scene changes while the request is under way; the reply must still reach the callback.
    world->LoadScene(0);
    ASSERT_TRUE(PumpUntil([&] { return r.calls > 0; }));
    EXPECT_EQ(r.text, "GET|||");
}

}  // namespace
