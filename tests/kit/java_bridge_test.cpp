#include "kit/java_bridge/java_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "kit/java_bridge/java_stand_in.h"

using kit::JavaBridge;
using kit::JavaClass;
using kit::JavaStandIn;
using kit::JavaValue;

namespace {

class JavaBridgeTest : public ::testing::Test {
  protected:
    // Delivery is repeated until nothing is pending, because messages left by an earlier test
    // would otherwise be counted by the next DeliverMessages.
    void SetUp() override {
        JavaStandIn::Reset();
        while (JavaBridge::PendingMessages()) JavaBridge::DeliverMessages();
    }
};

TEST_F(JavaBridgeTest, StaticCallsAreRecordedAndAnswered) {
    JavaStandIn::SetStaticResult("app.Helper", "getName", std::string("demo"));
    JavaStandIn::SetStaticResult("app.Helper", "getLevel", 7);
    JavaStandIn::SetStaticResult("app.Helper", "getPower", 0.5f);
    JavaClass helper("app.Helper");
    EXPECT_EQ(helper.CallStatic<std::string>("getName"), "demo");
    EXPECT_EQ(helper.CallStatic<int>("getLevel"), 7);
    EXPECT_FLOAT_EQ(helper.CallStatic<float>("getLevel"), 7.0f);  // numbers convert
    EXPECT_FLOAT_EQ(helper.CallStatic<float>("getPower"), 0.5f);
    // A method without an answer is void: the empty value of what is asked for.
    EXPECT_EQ(helper.CallStatic<std::string>("unknown"), "");
    EXPECT_FALSE(helper.CallStatic<bool>("unknown"));
    helper.CallStatic<void>("login", 1, "text", true);

    auto calls = JavaStandIn::CallsOf("login");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, "app.Helper");
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0], JavaValue(1));
    EXPECT_EQ(calls[0].args[1], JavaValue(std::string("text")));  // a literal stays a text
    EXPECT_EQ(calls[0].args[2], JavaValue(true));
    // The calls without a prepared answer are recorded too: getName, getLevel twice, getPower,
    // unknown twice and login make seven.
    EXPECT_EQ(JavaStandIn::Calls().size(), 7u);
}

TEST_F(JavaBridgeTest, FailuresThrowJavaException) {
    JavaStandIn::SetStaticFailure("app.Helper", "pay", "no store");
    JavaClass helper("app.Helper");
    try {
        helper.CallStatic<void>("pay");
        FAIL() << "expected a JavaException";
    } catch (const kit::JavaException& e) {
        EXPECT_STREQ(e.what(), "no store");
    }
}

TEST_F(JavaBridgeTest, CurrentActivityExistsOnlyWhenSet) {
    EXPECT_TRUE(JavaBridge::CurrentActivity().IsNull());
    EXPECT_THROW(JavaBridge::CurrentActivity().Call("InstallApk"), kit::JavaException);
    JavaStandIn::SetCurrentActivity(true);
    auto act = JavaBridge::CurrentActivity();
    ASSERT_FALSE(act.IsNull());
    act.Call("InstallApk");
    auto calls = JavaStandIn::CallsOf("InstallApk");
    ASSERT_EQ(calls.size(), 1u);
    // An instance call is recorded under the object's handle, where a static call is recorded
    // under the class name.
    EXPECT_EQ(calls[0].target, act.handle());
    EXPECT_TRUE(calls[0].args.empty());
}

// Returning false marks a method as not handled, which keeps that message out of the count
// DeliverMessages returns.
struct Receiver : engine::Behaviour {
    std::vector<std::string> got;
    bool OnMessage(std::string_view method, const std::string& arg) override {
        if (method != "OnResult") return false;
        got.push_back(arg);
        return true;
    }
};

TEST_F(JavaBridgeTest, MessagesFromAnyThreadArriveOnDeliveryInOrder) {
    engine::WorldOptions o;
    o.loadPrefs = false;
    engine::World world(o);
    auto r = engine::GameObject::Create("SDKManager")->AddComponent<Receiver>();
    std::thread t([] {
        for (int i = 0; i < 50; ++i) JavaBridge::SendMessage("SDKManager", "OnResult", std::to_string(i));
    });
    t.join();
    JavaBridge::SendMessage("Nobody", "OnResult", "lost");
    JavaBridge::SendMessage("SDKManager", "NoSuchMethod", "x");
    EXPECT_TRUE(r->got.empty());  // nothing before delivery
    // Of the 52 queued messages two reach no handler: no object is called Nobody, and Receiver
    // refuses NoSuchMethod. Both still leave the queue.
    EXPECT_EQ(JavaBridge::DeliverMessages(), 50);
    ASSERT_EQ(r->got.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(r->got[i], std::to_string(i));
    EXPECT_EQ(JavaBridge::PendingMessages(), 0u);
}

}  // namespace
