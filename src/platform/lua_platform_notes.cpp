// The reference's sentences, parameter names and examples for the SDK bridge and the channels.
#include "platform/lua_platform_notes.h"

#include "binding/binding.h"
#include "platform/android_sdk_helper.h"
#include "platform/channel_manager.h"
#include "platform/sdk_manager.h"
#include "platform/test_channel.h"

namespace platform {
namespace {

using P = std::vector<std::string>;

// Fills in the same chain of notes for two builder types, which is why it is a template: the
// builder's type changes with the channel class, while test picks the wording at run time. For
// Login, false gives "Starts the channel's login." and true gives "Does nothing.", matching the
// empty override in TestChannel.
template <class C>
void NoteChannel(binding::ClassBuilder<C>& b, bool test) {
    // The names in P follow the order of the C++ parameters, so ShowUserCenter lists serverId
    // before roleId. The two setting names quoted for the test channel are the keys that
    // TestChannel::GetBundleID and GetPackageName read; a renamed key has to be changed in both
    // places.
    b.Note("Init",
           test ? "Completes at once: ChannelManager.InitSDKComplete runs." : "Starts the channel's SDK.")
        .Note("Login", test ? "Does nothing." : "Starts the channel's login.")
        .Note("Logout", test ? "Does nothing." : "Logs the player out.")
        .Note("ShowUserCenter", test ? "Does nothing." : "Opens the channel's user centre.",
              P{"serverId", "roleId"})
        .Note("Pay", test ? "Does nothing." : "Starts a payment with the channel's arguments.", P{"params"})
        .Note("SubmitUserConfig", test ? "Does nothing." : "Reports role data to the channel.", P{"params"})
        .Note("DownloadGame", test ? "Does nothing." : "Downloads the application package: {url, saveName}.",
              P{"params"})
        .Note("GetBundleID", test ? "The setting \"test_channel_bundle_id\"." : "The channel's bundle id.")
        .Note("GetPackageName",
              test ? "The setting \"test_channel_package_name\"." : "The channel's package name.")
        .Note("IsInternalChannel", "Whether the channel is an internal one (false).")
        .Note("DataTrackInit", "Starts the channel's data tracking (nothing by default).")
        .Note("IsGooglePlay", "Whether the channel is the Google Play one (false).");
}

}  // namespace

// Attaches the help texts by asking the registry for a builder per class, under its script name,
// and chaining Note calls on it. The texts are written by hand and nothing here ties them to the
// C++ code, so a changed fallback, parameter or side effect needs its sentence changed as well.
// The Lua examples state the same behaviour as asserts, which makes them a second place to update.
void NotePlatform(binding::Registry& r) {
    // A note takes the member name, its sentence, the parameter names and then the sentence for
    // the result. Where a method has a result to describe but no parameters, the empty {} holds
    // the third place; without it the result text would land in the parameter position. The
    // fallbacks quoted here repeat constants from SDKManager: "windows" for the device id, 1 for
    // the battery and 4 for the Wi-Fi level. The example holds only while the SDK is off, and it
    // leaves cpServerId at "42" on the shared instance.
    r.Class<platform::SDKManager>("SDK.SDKManager")
        .Note("Instance",
              "The bridge under \"Boot\", created on first use; the SDK is off until SetIsSDK(true).")
        .Note("Startup", "Does nothing: reading Instance has already created the bridge.")
        .Note("kTestLoginResult", "\"1|token|100000001\": the login result while the SDK is off.")
        .Note("server", "The server number kept for the scripts.")
        .Note("crashReportStarted", "Whether the crash reporter has started (on the first login).")
        .Note("cpServerId", "The server id getCpServerId gives while the SDK is off (\"0\" at first).")
        .Note("IsSDK", "Whether calls go to the Java helper.")
        .Note("SetIsSDK", "Switches the Java helper on or off.", P{"on"})
        .Note("Initialize", "A frame task that does nothing.", {}, "the frame task.")
        .Note("Restart", "Forgets the cached Lua callbacks; the next result looks them up again.")
        .Note("Deinitialize", "Does nothing.")
        .Note("OnInitSuccess", "Does nothing.", P{"param"})
        .Note("OnInitFailed", "Does nothing.", P{"param"})
        .Note("Login",
              "Asks the Java helper to log in; with the SDK off, calls the global "
              "OnLoginSuccess(kTestLoginResult) "
              "at once.",
              {}, "whether the Java helper was called.")
        .Note("logout", "Asks the Java helper to log out.", {}, "false with the SDK off.")
        .Note("payment", "Starts a payment through the Java helper; nothing with the SDK off.",
              P{"productName", "productId", "orderId", "price", "extra", "roleId", "roleName", "roleLevel",
                "serverId", "serverName"})
        .Note("doJuHeSubmitGameDataCreate", "Logs and reports a role's creation to the Java helper.",
              P{"roleCreateTime", "roleId", "roleLevel", "roleName", "serverId", "serverName"},
              "false with the SDK off.")
        .Note("doJuHeSubmitGameDataLogin", "Logs and reports a role's login to the Java helper.",
              P{"roleCreateTime", "roleId", "roleLevel", "roleName", "serverId", "serverName"},
              "false with the SDK off.")
        .Note("doJuHeSubmitGameDataLevelup", "Logs and reports a role's level-up to the Java helper.",
              P{"roleCreateTime", "roleId", "roleLevel", "roleName", "serverId", "serverName"},
              "false with the SDK off.")
        .Note("getAppName", "The application's name.", {}, "\"\" with the SDK off.")
        .Note("getAppBuild", "The application's build.", {}, "\"\" with the SDK off.")
        .Note("getAppVersion", "The application's version.", {}, "\"\" with the SDK off.")
        .Note("getDeviceId", "The device id (the helper's getMacAddress).", {},
              "\"windows\" with the SDK off.")
        .Note("getWifi4G", "The network kind.", {}, "\"Wifi\" with the SDK off.")
        .Note("getBatteryPower", "The battery level.", {}, "1 with the SDK off.")
        .Note("getWifiRssi", "The Wi-Fi signal level.", {}, "4 with the SDK off.")
        .Note("GetIsJuHeBoxOpen", "Whether the SDK's box is open, as text.", {}, "\"0\" with the SDK off.")
        .Note("getCpServerId", "The server id.", {}, "cpServerId with the SDK off.")
        .Note("setCpServerId", "Sets cpServerId.", P{"serverId"})
        .Note("openURL", "Opens an address through the Java helper.", P{"url"}, "false with the SDK off.")
        .Note("CopyToClipboard",
              "Copies text to the clipboard through the Java helper; nothing with the SDK off.", P{"text"})
        .Note("OnLoginSuccess",
              "A login result from Java: calls the global OnLoginSuccess(result) (errors logged) and starts "
              "the "
              "crash reporter once.",
              P{"result"})
        .Note("OnLogoutSuccess", "A logout from Java: calls the global OnLogoutCallLua(msg).", P{"msg"})
        .Note("OnPaymentCallback", "A payment result from Java: calls the global OnPayCallLua(msg).",
              P{"msg"})
        .Example(R"(local sdk = CS.SDK.SDKManager.Instance
assert(not sdk:IsSDK())  -- off: every call answers its fallback
assert(sdk:getDeviceId() == "windows" and sdk:getBatteryPower() == 1 and sdk:getWifi4G() == "Wifi")
sdk:setCpServerId("42")
assert(sdk:getCpServerId() == "42"))");

    // The helper takes the method name as text, so a misspelt name shows up neither when compiling
    // nor, as the note warns, as an error in the script.
    r.Class<platform::AndroidSDKHelper>("SDK.AndroidSDKHelper")
        .Note("FuncCall",
              "Calls a method by name on the current Android activity, with the arguments; failures are "
              "swallowed.",
              P{"method", "params"});

    // The builder needs a name because NoteChannel takes it by non-const reference, which a
    // temporary cannot bind to.
    auto base = r.Class<platform::BaseChannel>("GameChannel.BaseChannel");
    // False selects the wording for a real channel, describing what a derived channel is expected
    // to do.
    NoteChannel(base, false);
    // A separate builder for the derived class: its overrides behave differently, so it gets its
    // own sentences instead of relying on those of BaseChannel.
    auto test = r.Class<platform::TestChannel>("GameChannel.TestChannel");
    // True selects the wording for the overrides in TestChannel, most of which have empty bodies.
    NoteChannel(test, true);
    // The constructor is noted outside NoteChannel because the shared chain also runs for
    // BaseChannel, which gets no "new" entry here.
    test.Note("new", "A test channel.");

    // The example depends on the test channel finishing synchronously. InitSDK stores the callback
    // before it starts the channel; TestChannel::Init then calls InitSDKComplete(""), which sets
    // Logger.platChannel and runs the callback, so done is already true on the next line. Storing
    // the callback after starting the channel would lose that completion. In the last assert cm is
    // passed explicitly, since cm.Init without a colon is a plain function and needs its self
    // argument under pcall.
    r.Class<platform::ChannelManager>("GameChannel.ChannelManager")
        .Note("instance", "The manager, created on first use.")
        .Note("channel", "The channel made by Init, nil before.")
        .Note("initDelFun", "The callback of the running InitSDK.")
        .Note("downLoadGameSucceed", "The success callback of the running download or install.")
        .Note("downLoadGameFail", "The failure callback of the running download or install.")
        .Note("downLoadGameProgress", "The progress callback of the running download.")
        .Note("packageName", "The package name given to Init.")
        .Note("noticeVersion", "The notice version the updater reports.")
        .Note("resVersion", "The content version the updater reports.")
        .Note("appVersion", "The application version the updater reports.")
        .Note("svnVersion", "The source revision text.")
        .Note("Init",
              "Stores the package name and makes its channel; a name that is no channel type (\"Test\" or a "
              "number) "
              "is an error and leaves the channel unset.",
              P{"packageName"})
        .Note("CreateChannel", "A channel for a channel type name or number (always a test channel).",
              P{"packageName"}, "the channel; an unknown name is an error.")
        .Note("InitSDK", "Stores the callback and starts the channel (Init, then DataTrackInit).",
              P{"onDone"})
        .Note("InitSDKComplete",
              "Sets Logger.platChannel to the package name and runs the InitSDK callback once.", P{"msg"})
        .Note("StartDownLoadGame", "Stores the three callbacks and asks the channel to download the package.",
              P{"url", "succeed", "fail", "progress", "saveName"})
        .Note("DownLoadGameProgress", "Passes a progress figure to the progress callback.", P{"progress"})
        .Note("DownLoadGameEnd", "Runs the success or failure callback once and drops all three.",
              P{"succeed"})
        .Note("InstallGame", "Stores the callbacks and calls the activity's \"InstallApk\".",
              P{"succeed", "fail"})
        .Note("IsInternalVersion", "Whether there is no channel or it is an internal one.")
        .Note("Dispose", "Does nothing.")
        .Example(R"(local cm = CS.GameChannel.ChannelManager.instance
cm:Init("Test")
local done = false
cm:InitSDK(function() done = true end)  -- the test channel completes at once
assert(done and cm.packageName == "Test" and CS.Logger.platChannel == "Test")
assert(not pcall(cm.Init, cm, "NoSuchChannel")))");
}

}  // namespace platform
