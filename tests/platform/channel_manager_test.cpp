// ChannelManager and the test channel: creation from the package name, SDK initialisation, downloads.
#include "platform/channel_manager.h"

#include "core/logger.h"
#include "platform/test_channel.h"
#include "platform_fixture.h"

using platform::ChannelManager;

namespace {

class ChannelTest : public PlatformTest {
  protected:
    // Fetches the instance on every call instead of keeping a reference, because tests call
    // Release() in between.
    ChannelManager& cm() { return *ChannelManager::instance(); }
};

TEST_F(ChannelTest, PackageNameChoosesTheChannelType) {
    EXPECT_TRUE(cm().IsInternalVersion());  // no channel yet
    struct Case {
        const char* name;
        bool ok;
    };
    for (Case c : {Case{"Test", true}, Case{"0", true}, Case{"7", true}, Case{"test", false}, Case{"", false},
                   Case{"Test2", false}, Case{"1x", false}}) {
        ChannelManager::Release();
        if (c.ok) {
            cm().Init(c.name);
            ASSERT_NE(cm().channel, nullptr) << c.name;
            EXPECT_NE(dynamic_cast<platform::TestChannel*>(cm().channel.get()), nullptr);
            EXPECT_TRUE(cm().IsInternalVersion());
        } else {
            EXPECT_THROW(cm().Init(c.name), std::invalid_argument) << c.name;
            EXPECT_EQ(cm().channel, nullptr) << c.name;
        }
        EXPECT_EQ(cm().packageName(), c.name);
    }
}

TEST_F(ChannelTest, TestChannelAnswersFromSettings) {
    platform::TestChannel t;
    EXPECT_EQ(t.GetPackageName(), "mrv-framework");
    EXPECT_EQ(t.GetBundleID(), "com.mrv.game.test");
    mrv::BuildSettings::Set("test_channel_bundle_id", "org.example.other");
    EXPECT_EQ(t.GetBundleID(), "org.example.other");
    EXPECT_TRUE(t.IsInternalChannel());
    EXPECT_FALSE(t.IsGooglePlay());
}

TEST_F(ChannelTest, InitSdkCompletesBeforeReturningAndOnlyOnce) {
    cm().Init("Test");
    // Starts from another value so that the check below proves InitSDK wrote the field. It is
    // static and outlives the test, hence the assignment at the end.
    Logger::platChannel = "outnet";
    int calls = 0;
    cm().InitSDK([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Logger::platChannel, "Test");
    cm().InitSDKComplete("again");
    EXPECT_EQ(calls, 1);
    Logger::platChannel = "outnet";
}

TEST_F(ChannelTest, DownloadEndCallsOneCallbackAndClearsAll) {
    cm().Init("Test");
    std::vector<std::string> log;
    cm().StartDownLoadGame(
        "http://x/app.apk", [&] { log.push_back("ok"); }, [&] { log.push_back("fail"); },
        [&](int32_t p) { log.push_back("p" + std::to_string(p)); }, "app.apk");
    cm().DownLoadGameProgress(40);
    // The first end runs the failure callback and drops all three, so the success and the 90
    // percent that follow find nothing to call.
    cm().DownLoadGameEnd(false);
    cm().DownLoadGameEnd(true);
    cm().DownLoadGameProgress(90);
    EXPECT_EQ(log, (std::vector<std::string>{"p40", "fail"}));
    EXPECT_FALSE(cm().downLoadGameSucceed || cm().downLoadGameFail || cm().downLoadGameProgress);

    // A callback that starts the next download keeps the new callbacks.
    cm().StartDownLoadGame(
        "u",
        [&] {
            // Works only if DownLoadGameEnd clears the stored callbacks before it runs one.
            // Clearing afterwards would wipe the callback registered here, and the second end
            // would log nothing.
            cm().StartDownLoadGame(
                "u2", [&] { log.push_back("second"); }, nullptr, nullptr, "s");
        },
        nullptr, nullptr, "s");
    cm().DownLoadGameEnd(true);
    cm().DownLoadGameEnd(true);
    EXPECT_EQ(log.back(), "second");
}

TEST_F(ChannelTest, InstallAsksTheActivity) {
    kit::JavaStandIn::SetCurrentActivity(true);
    bool ok = false;
    // Installing shares the download's callbacks: the success function given here is run by
    // DownLoadGameEnd(true), not by InstallGame itself.
    cm().InstallGame([&] { ok = true; }, nullptr);
    auto calls = kit::JavaStandIn::CallsOf("InstallApk");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].args.empty());
    cm().DownLoadGameEnd(true);
    EXPECT_TRUE(ok);
}

TEST_F(ChannelTest, ScriptsReachTheManagerThroughCS) {
    // The results are Lua globals because Global() cannot see locals such as cm. pcall turns the
    // C++ exception from CreateChannel into false plus a message, so the chunk still finishes.
    Lua("local cm = CS.GameChannel.ChannelManager.instance "
        "cm:Init('Test') cm.appVersion = '1.2.3' "
        "inited = 0 cm:InitSDK(function() inited = inited + 1 end) "
        "internal = cm:IsInternalVersion() pkg = cm.packageName bundle = cm.channel:GetBundleID() "
        "test = CS.GameChannel.ChannelType.Test "
        "ok, err = pcall(function() cm:CreateChannel('Nope') end)");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(Global<int>("inited"), 1);
    EXPECT_TRUE(Global<bool>("internal"));
    EXPECT_EQ(Global<std::string>("pkg"), "Test");
    EXPECT_EQ(Global<std::string>("bundle"), "com.mrv.game.test");
    EXPECT_EQ(Global<int>("test"), 0);
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_NE(Global<std::string>("err").find("Requested value 'Nope' was not found."), std::string::npos);
    // The script's write landed in the same native object that cm() returns.
    EXPECT_EQ(cm().appVersion, "1.2.3");
}

}  // namespace
