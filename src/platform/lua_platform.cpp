/*
 * Publishes the SDK gateway, the Android activity helper and the channel classes to Lua.
 * RegisterPlatform hands one registry to two functions, which describe each class by a chain of
 * calls pairing a script name with a member pointer or a lambda. Lambdas adapt what a plain
 * pointer cannot express, such as default arguments, overloads and argument lists. Script lists on
 * their way to Java all pass through ToJavaArgs.
 */
#include "platform/lua_platform.h"

#include "binding/binding.h"
#include "platform/android_sdk_helper.h"
#include "platform/channel_manager.h"
#include "platform/sdk_manager.h"
#include "platform/test_channel.h"

namespace platform {
namespace {

using platform::BaseChannel;
using platform::ChannelManager;
using platform::SDKManager;

// Lua's arrays of objects become the Java side's argument lists.
kit::JavaArgs ToJavaArgs(const std::vector<binding::Value>& values) {
    // Each value yields exactly one argument, in the same order, so positions on the Java side
    // match those in the script's list.
    kit::JavaArgs out;
    out.reserve(values.size());
    for (const auto& v : values) {
        // The stored type decides the Java argument: true stays a bool, 7 held as an integer
        // becomes a long long and 1.5 a double. The integer cast matters where int64_t is long, a
        // type distinct from long long. An empty value is passed on as an empty argument instead
        // of being skipped, which would shift those after it. Whatever is left goes over as its
        // text.
        if (auto* b = std::get_if<bool>(&v.v))
            out.emplace_back(*b);
        else if (auto* i = std::get_if<int64_t>(&v.v))
            out.emplace_back(static_cast<long long>(*i));
        else if (auto* d = std::get_if<double>(&v.v))
            out.emplace_back(*d);
        else if (auto* s = std::get_if<std::string>(&v.v))
            out.emplace_back(*s);
        else if (std::holds_alternative<std::monostate>(v.v))
            out.emplace_back(std::monostate{});
        else
            out.emplace_back(v.ToString());
    }
    return out;
}

// The names scripts see for the channel types. ParseChannelType compares against its own literal
// "Test", so a new type has to be added there as well as here.
constexpr binding::EnumName<platform::ChannelType> kChannelTypeNames[] = {
    {"Test", platform::ChannelType::Test}};

// The quoted names are what scripts use and are independent of the C++ identifiers: renaming a
// member in C++ only needs its pointer changed here, while changing a string breaks the scripts
// that use it. Instance is registered as a function, not as a value, so this code does not itself
// fetch the manager while registering.
void RegisterSdk(binding::Registry& r) {
    r.Class<SDKManager>("SDK.SDKManager")
        .Summary("Gateway to the platform SDK's Java helper; fixed fallbacks while the SDK is off.")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return SDKManager::Instance().shared(); })
        .Method("Startup", [](SDKManager& m) { m.Startup(); })
        .Constant("kTestLoginResult", std::string(SDKManager::kTestLoginResult))
        .Field("server", &SDKManager::server)
        .Field("crashReportStarted", &SDKManager::crashReportStarted)
        .Field("cpServerId", &SDKManager::cpServerId)
        .Method("IsSDK", &SDKManager::IsSDK)
        .Method("SetIsSDK", &SDKManager::SetIsSDK)
        .Method("Initialize", &SDKManager::Initialize)
        .Method("Restart", &SDKManager::Restart)
        .Method("Deinitialize", &SDKManager::Deinitialize)
        .Method("OnInitSuccess", &SDKManager::OnInitSuccess)
        .Method("OnInitFailed", &SDKManager::OnInitFailed)
        .Method("Login", &SDKManager::Login)
        .Method("logout", &SDKManager::logout)
        .Method("payment", &SDKManager::payment)
        .Method("doJuHeSubmitGameDataCreate", &SDKManager::doJuHeSubmitGameDataCreate)
        .Method("doJuHeSubmitGameDataLogin", &SDKManager::doJuHeSubmitGameDataLogin)
        .Method("doJuHeSubmitGameDataLevelup", &SDKManager::doJuHeSubmitGameDataLevelup)
        .Method("getAppName", &SDKManager::getAppName)
        .Method("getAppBuild", &SDKManager::getAppBuild)
        .Method("getAppVersion", &SDKManager::getAppVersion)
        .Method("getDeviceId", &SDKManager::getDeviceId)
        .Method("getWifi4G", &SDKManager::getWifi4G)
        .Method("getBatteryPower", &SDKManager::getBatteryPower)
        .Method("getWifiRssi", &SDKManager::getWifiRssi)
        .Method("GetIsJuHeBoxOpen", &SDKManager::GetIsJuHeBoxOpen)
        .Method("getCpServerId", &SDKManager::getCpServerId)
        .Method("setCpServerId", &SDKManager::setCpServerId)
        .Method("openURL", &SDKManager::openURL)
        .Method("CopyToClipboard", &SDKManager::CopyToClipboard)
        .Method("OnLoginSuccess", &SDKManager::OnLoginSuccess)
        .Method("OnLogoutSuccess", &SDKManager::OnLogoutSuccess)
        .Method("OnPaymentCallback", &SDKManager::OnPaymentCallback);

    // FuncCall is registered twice under one name, with and without an argument list. A function
    // pointer does not carry C++ default arguments, so the short form needs a lambda of its own
    // that lets param default to an empty list.
    r.Class<platform::AndroidSDKHelper>("SDK.AndroidSDKHelper")
        .Summary("Calls a method by name on the current Android activity; failures are swallowed.")
        .Static("FuncCall", [](const std::string& method) { platform::AndroidSDKHelper::FuncCall(method); })
        .Static("FuncCall", [](const std::string& method, const std::vector<binding::Value>& param) {
            platform::AndroidSDKHelper::FuncCall(method, ToJavaArgs(param));
        });
}

// Binds the same channel operations for whichever class C is, so the base and the test channel
// cannot drift apart. The lambdas call through C&, and since the operations are virtual, a call
// made through BaseChannel still reaches the override of the actual channel. An operation added to
// BaseChannel needs an entry here before scripts can call it by this route.
template <class C>
void ChannelMembers(binding::ClassBuilder<C>& b) {
    // Pay, SubmitUserConfig and DownloadGame take script lists and convert them first. Order
    // counts: for DownloadGame the URL comes first and the save name second.
    b.Method("Init", [](C& c) { c.Init(); })
        .Method("Login", [](C& c) { c.Login(); })
        .Method("Logout", [](C& c) { c.Logout(); })
        .Method("ShowUserCenter",
                [](C& c, int32_t serverId, const std::string& roleId) { c.ShowUserCenter(serverId, roleId); })
        .Method("Pay", [](C& c, const std::vector<binding::Value>& p) { c.Pay(ToJavaArgs(p)); })
        .Method("SubmitUserConfig",
                [](C& c, const std::vector<binding::Value>& p) { c.SubmitUserConfig(ToJavaArgs(p)); })
        .Method("DownloadGame",
                [](C& c, const std::vector<binding::Value>& p) { c.DownloadGame(ToJavaArgs(p)); })
        .Method("GetBundleID", [](C& c) { return c.GetBundleID(); })
        .Method("GetPackageName", [](C& c) { return c.GetPackageName(); })
        .Method("IsInternalChannel", [](C& c) { return c.IsInternalChannel(); })
        .Method("DataTrackInit", [](C& c) { c.DataTrackInit(); })
        .Method("IsGooglePlay", [](C& c) { return c.IsGooglePlay(); });
}

void RegisterChannels(binding::Registry& r) {
    r.Enum<platform::ChannelType>("GameChannel.ChannelType", kChannelTypeNames);

    // No constructor is registered, because BaseChannel has pure virtual methods and cannot be
    // created.
    auto base = r.Class<BaseChannel>("GameChannel.BaseChannel")
                    .Summary("A published variant of the app: account, payment and download operations.");
    ChannelMembers(base);
    // A concrete class, so scripts may construct it; it also names BaseChannel as its base, which
    // is registered just above.
    auto test = r.Class<platform::TestChannel>("GameChannel.TestChannel")
                    .Summary("The test channel: initialisation completes at once, the rest does nothing.")
                    .Base<BaseChannel>()
                    .Constructor<>();
    ChannelMembers(test);

    // Init goes through a lambda because the class also brings in the singleton's Init, which
    // makes a plain member pointer ambiguous; the lambda picks the one taking a package name.
    // packageName has only a getter, since the private field behind it is set by Init.
    // InitSDKComplete is offered with and without a message, which the method does not read. The
    // callback slots are bound as fields too, but DownLoadGameEnd empties the three download slots
    // before it calls back.
    r.Class<ChannelManager>("GameChannel.ChannelManager")
        .Summary("The running package's name, version texts and channel.")
        .StaticProperty("instance", [] { return ChannelManager::instance(); })
        .Field("channel", &ChannelManager::channel)
        .Field("initDelFun", &ChannelManager::initDelFun)
        .Field("downLoadGameSucceed", &ChannelManager::downLoadGameSucceed)
        .Field("downLoadGameFail", &ChannelManager::downLoadGameFail)
        .Field("downLoadGameProgress", &ChannelManager::downLoadGameProgress)
        .Property("packageName", [](const ChannelManager& m) { return m.packageName(); })
        .Field("noticeVersion", &ChannelManager::noticeVersion)
        .Field("resVersion", &ChannelManager::resVersion)
        .Field("appVersion", &ChannelManager::appVersion)
        .Field("svnVersion", &ChannelManager::svnVersion)
        .Method("Init", [](ChannelManager& m, const std::string& packageName) { m.Init(packageName); })
        .Method("CreateChannel", &ChannelManager::CreateChannel)
        .Method("InitSDK", &ChannelManager::InitSDK)
        .Method("InitSDKComplete", &ChannelManager::InitSDKComplete)
        .Method("InitSDKComplete", [](ChannelManager& m) { m.InitSDKComplete(""); })
        .Method("StartDownLoadGame", &ChannelManager::StartDownLoadGame)
        .Method("DownLoadGameProgress", &ChannelManager::DownLoadGameProgress)
        .Method("DownLoadGameEnd", &ChannelManager::DownLoadGameEnd)
        .Method("InstallGame", &ChannelManager::InstallGame)
        .Method("IsInternalVersion", &ChannelManager::IsInternalVersion)
        .Method("Dispose", &ChannelManager::Dispose);
}

}  // namespace

// The one function here visible to other source files; the helpers above sit in an unnamed
// namespace, so a new group of bindings has to be called from here to take effect.
void RegisterPlatform(binding::Registry& r) {
    RegisterSdk(r);
    RegisterChannels(r);
}

}  // namespace platform
