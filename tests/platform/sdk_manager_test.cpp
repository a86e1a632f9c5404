// SDKManager: fallbacks, Java calls through the stand-in, results forwarded to Lua, the crash-report start.
#include "platform/sdk_manager.h"

#include "kit/crash_report/crash_reporter.h"
#include "platform/android_sdk_helper.h"
#include "platform_fixture.h"

using platform::SDKManager;

namespace {

class SDKManagerTest : public PlatformTest {
  protected:
    engine::Ref<SDKManager> sdk() { return SDKManager::Instance(); }
    std::string Helper() const { return SDKManager::HelperClassName(); }
};

TEST_F(SDKManagerTest, SingletonObjectIsNamedAfterTheClassUnderBoot) {
    auto s = sdk();
    ASSERT_TRUE(s);
    // The name matters beyond display: Java messages are addressed to "SDKManager" by name, as in
    // the SendMessage calls further down.
    EXPECT_EQ(s->gameObject()->name(), "SDKManager");
    ASSERT_TRUE(s->transform()->parent());
    EXPECT_EQ(s->transform()->parent()->gameObject()->name(), "Boot");
    EXPECT_EQ(Helper(), "com.mrv.game.LittleGameHelper");
}

TEST_F(SDKManagerTest, LoginWithoutSdkDeliversTheTestResultAtOnceAndStartsCrashReportsOnce) {
    Lua("got = {} function OnLoginSuccess(s) got[#got + 1] = s end");
    // Without the SDK, Login returns false yet has already called the Lua function, so no message
    // delivery is needed before counting.
    EXPECT_FALSE(sdk()->Login());
    Lua("n = #got first = got[1]");
    EXPECT_EQ(Global<int>("n"), 1);
    std::string result = Global<std::string>("first");
    EXPECT_EQ(result, SDKManager::kTestLoginResult);
    // Three fields: one digit | five letters | nine digits.
    ASSERT_EQ(result.size(), 1u + 1 + 5 + 1 + 9);
    EXPECT_EQ(result[1], '|');
    EXPECT_EQ(result[7], '|');
    EXPECT_TRUE(sdk()->crashReportStarted);
    EXPECT_TRUE(kit::CrashReporter::IsStarted());
    EXPECT_EQ(LinesWith("crash reporting started"), 1u);

    sdk()->Login();
    // This is the third result after two logins. All of them reach Lua, while the crash-report
    // line is still logged once.
    sdk()->OnLoginSuccess("2|abcde|123456789");
    Lua("n = #got");
    EXPECT_EQ(Global<int>("n"), 3);
    EXPECT_EQ(LinesWith("crash reporting started"), 1u);
    EXPECT_TRUE(kit::JavaStandIn::Calls().empty());
    // The login token never reaches the log.
    EXPECT_EQ(LinesWith("abcde"), 0u);
    EXPECT_EQ(LinesWith(SDKManager::kTestLoginResult), 0u);
    EXPECT_TRUE(HasLineEndingWith("OnLoginSuccess"));
    EXPECT_TRUE(HasLineEndingWith("OnLoginSuccess Lua"));
}

TEST_F(SDKManagerTest, FallbacksWithoutSdkNeverTouchJava) {
    auto s = sdk();
    EXPECT_FALSE(s->IsSDK());
    EXPECT_FALSE(s->logout());
    EXPECT_FALSE(s->openURL("http://x"));
    EXPECT_FALSE(s->doJuHeSubmitGameDataCreate("1", "2", "3", "4", "5", "6"));
    EXPECT_FALSE(s->doJuHeSubmitGameDataLogin("1", "2", "3", "4", "5", "6"));
    EXPECT_FALSE(s->doJuHeSubmitGameDataLevelup("1", "2", "3", "4", "5", "6"));
    // Returns nothing, so only the empty call list at the end shows that no Java call was made.
    s->payment("a", "b", "c", "d", "e", "f", "g", "h", "i", "j");
    s->CopyToClipboard("t");
    EXPECT_EQ(s->getAppName(), "");
    EXPECT_EQ(s->getAppBuild(), "");
    EXPECT_EQ(s->getAppVersion(), "");
    EXPECT_EQ(s->getDeviceId(), "windows");
    EXPECT_EQ(s->getWifi4G(), "Wifi");
    EXPECT_FLOAT_EQ(s->getBatteryPower(), 1.0f);
    EXPECT_EQ(s->getWifiRssi(), 4);
    EXPECT_EQ(s->GetIsJuHeBoxOpen(), "0");
    EXPECT_EQ(s->getCpServerId(), "0");
    // Without the SDK the id is kept locally and read back. With it, the Java helper's answer wins
    // over the local value, as the next test shows.
    s->setCpServerId("42");
    EXPECT_EQ(s->getCpServerId(), "42");
    EXPECT_TRUE(kit::JavaStandIn::Calls().empty());
    // The role-data reports log their values even without the SDK, joined by full-width commas.
    EXPECT_TRUE(HasLineEndingWith("SDK doJuHeSubmitGameDataLogin Java，1，2，3，4，5，6"));
    // The bare line belongs to the actual Java call and must be missing here. The line with the
    // values does not match it, since only line endings are compared.
    EXPECT_FALSE(HasLineEndingWith("SDK doJuHeSubmitGameDataLogin Java"));
}

TEST_F(SDKManagerTest, WithSdkEveryCallGoesToTheJavaHelper) {
    const std::string h = Helper();
    // Answers are registered per class and Java method name, which can differ from the C++ name:
    // getDeviceId reads getMacAddress.
    kit::JavaStandIn::SetStaticResult(h, "getAppName", std::string("Demo"));
    kit::JavaStandIn::SetStaticResult(h, "getMacAddress", std::string("aa:bb"));
    kit::JavaStandIn::SetStaticResult(h, "getBatteryPower", 0.25f);
    kit::JavaStandIn::SetStaticResult(h, "getWifiRssi", 2);
    kit::JavaStandIn::SetStaticResult(h, "getIsJuHeBoxOpen", std::string("1"));
    kit::JavaStandIn::SetStaticResult(h, "getCpServerId", std::string("s9"));
    auto s = sdk();
    s->SetIsSDK(true);
    Lua("called = false function OnLoginSuccess(s) called = true end");
    EXPECT_TRUE(s->Login());
    EXPECT_FALSE(Global<bool>("called"));  // the answer comes later, as a message
    EXPECT_EQ(s->getAppName(), "Demo");
    EXPECT_EQ(s->getDeviceId(), "aa:bb");
    EXPECT_FLOAT_EQ(s->getBatteryPower(), 0.25f);
    EXPECT_EQ(s->getWifiRssi(), 2);
    EXPECT_EQ(s->GetIsJuHeBoxOpen(), "1");
    s->setCpServerId("local");
    EXPECT_EQ(s->getCpServerId(), "s9");
    EXPECT_TRUE(s->doJuHeSubmitGameDataLevelup("t", "r", "9", "n", "s", "sn"));
    s->payment("p", "pid", "o", "6", "x", "r", "n", "9", "s", "sn");
    EXPECT_TRUE(s->openURL("http://u"));

    auto login = kit::JavaStandIn::CallsOf("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].target, h);
    ASSERT_EQ(login[0].args.size(), 1u);
    EXPECT_EQ(kit::JavaValueAs<int>(login[0].args[0]), 1);
    auto pay = kit::JavaStandIn::CallsOf("payment");
    ASSERT_EQ(pay.size(), 1u);
    // The count is asserted before indexing. Checking the first and last of the ten arguments
    // catches a dropped or shifted one.
    ASSERT_EQ(pay[0].args.size(), 10u);
    EXPECT_EQ(kit::JavaValueToText(pay[0].args[0]), "p");
    EXPECT_EQ(kit::JavaValueToText(pay[0].args[9]), "sn");
    auto report = kit::JavaStandIn::CallsOf("doJuHeSubmitGameDataLevelup");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].args.size(), 6u);
    EXPECT_EQ(kit::JavaStandIn::CallsOf("openURL").size(), 1u);
    EXPECT_TRUE(HasLineEndingWith("SDK Login Java"));
    EXPECT_TRUE(HasLineEndingWith("SDK getAppName Java"));
    EXPECT_TRUE(HasLineEndingWith("SDK doJuHeSubmitGameDataLevelup Java，t，r，9，n，s，sn"));
    EXPECT_TRUE(HasLineEndingWith("SDK doJuHeSubmitGameDataLevelup Java"));
    // Exactly one line mentions this call, unlike the role-data report above, which logs a line
    // with its values and a bare one.
    EXPECT_EQ(LinesWith("GetIsJuHeBoxOpen"), 1u);

    // Java failures pass to the caller.
    kit::JavaStandIn::SetStaticFailure(h, "getWifi4G", "no radio");
    // SDKManager lets a Java exception through to its caller, whereas AndroidSDKHelper::FuncCall
    // swallows it.
    EXPECT_THROW(s->getWifi4G(), kit::JavaException);
}

TEST_F(SDKManagerTest, JavaMessagesReachTheLuaGlobals) {
    Lua("log = '' "
        "function OnPayCallLua(s) log = log .. 'pay:' .. s .. ';' end "
        "function OnLogoutCallLua(s) log = log .. 'out:' .. s .. ';' end");
    // Creates the singleton first, so that an object named "SDKManager" exists to receive the
    // messages.
    sdk();
    kit::JavaBridge::SendMessage("SDKManager", "OnPaymentCallback", "ok1");
    kit::JavaBridge::SendMessage("SDKManager", "OnLogoutSuccess", "bye");
    kit::JavaBridge::SendMessage("SDKManager", "OnInitSuccess", "x");
    // The handlers run inside this call, in sending order. The count includes OnInitSuccess, which
    // leaves no trace in the Lua log.
    EXPECT_EQ(kit::JavaBridge::DeliverMessages(), 3);
    EXPECT_EQ(Global<std::string>("log"), "pay:ok1;out:bye;");
    EXPECT_TRUE(HasLineEndingWith("paymentCallbackok1"));
    EXPECT_TRUE(HasLineEndingWith("OnLogoutCallLuabye"));
}

TEST_F(SDKManagerTest, MissingOrFailingLuaGlobalsDoNotBreakTheBridge) {
    sdk()->OnPaymentCallback("nobody listens");
    EXPECT_TRUE(errors.empty());
    // A missing global is not remembered as missing: defined only now, the function is found by
    // the next callback. The script error then ends up as one error line and does not reach the
    // caller.
    Lua("function OnPayCallLua(s) error('script fault') end");
    sdk()->OnPaymentCallback("a");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("script fault"), std::string::npos);
}

TEST_F(SDKManagerTest, AfterRestartTheNewLuaStateIsCalled) {
    Lua("function OnPayCallLua(s) old = s end");
    sdk()->OnPaymentCallback("one");
    EXPECT_EQ(Global<std::string>("old"), "one");

    // Replaces the Lua state, but the bridge keeps the function it has already fetched until its
    // own Restart().
    LuaManager::Instance()->Restart(true);
    Lua("function OnPayCallLua(s) new = s end");
    // Until the bridge restarts, results still go to the function it took from the old state.
    sdk()->OnPaymentCallback("mid");
    // Global reads the new state, where nothing has set the name yet; reading into an optional
    // turns nil into nullopt.
    EXPECT_EQ(Global<std::optional<std::string>>("new"), std::nullopt);
    sdk()->Restart();
    sdk()->OnPaymentCallback("two");
    EXPECT_EQ(Global<std::optional<std::string>>("new"), "two");
    // The value "one" lived in the discarded state, so the name is unset in the new one.
    EXPECT_EQ(Global<std::optional<std::string>>("old"), std::nullopt);
}

TEST_F(SDKManagerTest, AndroidHelperCallsTheActivityAndSwallowsFailures) {
    platform::AndroidSDKHelper::FuncCall("InstallApk");  // no activity: nothing happens
    EXPECT_TRUE(kit::JavaStandIn::CallsOf("InstallApk").empty());
    kit::JavaStandIn::SetCurrentActivity(true);
    platform::AndroidSDKHelper::FuncCall("Vibrate", {std::string("a"), 3});
    auto calls = kit::JavaStandIn::CallsOf("Vibrate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.size(), 2u);
    kit::JavaStandIn::SetObjectFailure("currentActivity", "Broken", "fails");
    EXPECT_NO_THROW(platform::AndroidSDKHelper::FuncCall("Broken"));
}

TEST_F(SDKManagerTest, ScriptsDriveTheBridgeThroughCS) {
    // Assigning the cpServerId property and calling getCpServerId() must meet in the same stored
    // value. The final FuncCall runs without an activity and must pass quietly.
    Lua("got = nil function OnLoginSuccess(s) got = s end "
        "local sdk = CS.SDK.SDKManager.Instance "
        "ok = sdk:Login() id = sdk:getDeviceId() sdk.cpServerId = 'lua' cp = sdk:getCpServerId() "
        "CS.SDK.AndroidSDKHelper.FuncCall('InstallApk', {})");
    // A script fault would appear as an error line, so an empty list shows that the chunk ran to
    // its end.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_EQ(Global<std::string>("got"), SDKManager::kTestLoginResult);
    EXPECT_EQ(Global<std::string>("id"), "windows");
    EXPECT_EQ(Global<std::string>("cp"), "lua");
}

}  // namespace
