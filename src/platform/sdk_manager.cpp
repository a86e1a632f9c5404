/*
 * Sends login, payment, role reports and device queries to static methods of a Java helper class,
 * or answers them with fixed values, depending on the single flag _isSDK. Results come back the
 * other way: OnMessage picks a handler by method name, and the handler logs and hands the text to
 * Forward, which calls a Lua global through a cached reference. Login with the flag off enters
 * that same path directly, so scripts receive a result in both modes. The first login result also
 * starts the crash reporter.
 */
#include "platform/sdk_manager.h"

#include <exception>

#include "binding/binding.h"
#include "core/build_settings.h"
#include "core/crash_report_run.h"
#include "core/logger.h"
#include "kit/crash_report/crash_reporter.h"
#include "kit/java_bridge/java_bridge.h"
#include "lua/lua_manager.h"

namespace platform {
namespace {

// Builds the class handle afresh for each call, so the package setting is read each time and no
// Java handle is kept in this object.
kit::JavaClass Helper() {
    return kit::JavaClass(SDKManager::HelperClassName());
}

}  // namespace

// With java_package set to "com.example.game" the result is "com.example.game.LittleGameHelper";
// with an empty setting the class name stands alone, without a leading dot.
std::string SDKManager::HelperClassName() {
    std::string pkg = mrv::BuildSettings::GetString("java_package");
    return pkg.empty() ? "LittleGameHelper" : pkg + ".LittleGameHelper";
}

// The co_return is what makes this a coroutine, so that callers get a task they can wait on
// although there is no work.
engine::Task SDKManager::Initialize() {
    co_return;
}

// The references belong to one Lua state. Emptying all three makes Forward look the globals up
// again, which also picks up functions that a script has redefined.
void SDKManager::Restart() {
    OnLoginSuccessLua = {};
    OnPayCallLua = {};
    OnLogoutCallLua = {};
}

// The result tells whether Java was asked, not whether the login succeeded; that arrives later
// through OnLoginSuccess.
bool SDKManager::Login() {
    if (!_isSDK) {
        // Runs the Lua callback before Login returns, so a script must have its OnLoginSuccess
        // global and its own state ready before calling Login.
        OnLoginSuccess(kTestLoginResult);
        return false;
    }
    Logger::Log("SDK Login Java");
    Helper().CallStatic("login", {1});
    return true;
}

bool SDKManager::logout() {
    if (!_isSDK) return false;
    Helper().CallStatic("logout");
    return true;
}

void SDKManager::payment(const std::string& productName, const std::string& productId,
                         const std::string& orderId, const std::string& price, const std::string& extra,
                         const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                         const std::string& serverId, const std::string& serverName) {
    if (!_isSDK) return;
    Helper().CallStatic("payment", {productName, productId, orderId, price, extra, roleId, roleName,
                                    roleLevel, serverId, serverName});
}

// Shared body of the three role reports. op serves both as the log label and as the Java method
// name, so the strings passed in must match the helper's method names exactly.
bool SDKManager::SubmitGameData(const char* op, const std::string& roleCreateTime, const std::string& roleId,
                                const std::string& roleLevel, const std::string& roleName,
                                const std::string& serverId, const std::string& serverName) {
    const std::string sep = "\xEF\xBC\x8C";  // full-width comma
    Logger::Log("SDK " + std::string(op) + " Java" + sep + roleCreateTime + sep + roleId + sep + roleLevel +
                sep + roleName + sep + serverId + sep + serverName);
    // Comes after the first log line on purpose of order: the role data is logged even with the
    // SDK off, and the second line marks that Java is really called.
    if (!_isSDK) return false;
    Logger::Log("SDK " + std::string(op) + " Java");
    Helper().CallStatic(op, {roleCreateTime, roleId, roleLevel, roleName, serverId, serverName});
    return true;
}

bool SDKManager::doJuHeSubmitGameDataCreate(const std::string& roleCreateTime, const std::string& roleId,
                                            const std::string& roleLevel, const std::string& roleName,
                                            const std::string& serverId, const std::string& serverName) {
    return SubmitGameData("doJuHeSubmitGameDataCreate", roleCreateTime, roleId, roleLevel, roleName, serverId,
                          serverName);
}

bool SDKManager::doJuHeSubmitGameDataLogin(const std::string& roleCreateTime, const std::string& roleId,
                                           const std::string& roleLevel, const std::string& roleName,
                                           const std::string& serverId, const std::string& serverName) {
    return SubmitGameData("doJuHeSubmitGameDataLogin", roleCreateTime, roleId, roleLevel, roleName, serverId,
                          serverName);
}

bool SDKManager::doJuHeSubmitGameDataLevelup(const std::string& roleCreateTime, const std::string& roleId,
                                             const std::string& roleLevel, const std::string& roleName,
                                             const std::string& serverId, const std::string& serverName) {
    return SubmitGameData("doJuHeSubmitGameDataLevelup", roleCreateTime, roleId, roleLevel, roleName,
                          serverId, serverName);
}

std::string SDKManager::getAppName() {
    if (!_isSDK) return "";
    Logger::Log("SDK getAppName Java");
    return Helper().CallStatic<std::string>("getAppName");
}

std::string SDKManager::getAppBuild() {
    return _isSDK ? Helper().CallStatic<std::string>("getAppBuild") : "";
}

std::string SDKManager::getAppVersion() {
    return _isSDK ? Helper().CallStatic<std::string>("getAppVersion") : "";
}

std::string SDKManager::getDeviceId() {
    // The Java method has a different name from this one; renaming it to match would break the
    // lookup by name.
    return _isSDK ? Helper().CallStatic<std::string>("getMacAddress") : "windows";
}

std::string SDKManager::getWifi4G() {
    return _isSDK ? Helper().CallStatic<std::string>("getWifi4G") : "Wifi";
}

float SDKManager::getBatteryPower() {
    return _isSDK ? Helper().CallStatic<float>("getBatteryPower") : 1.0f;
}

int32_t SDKManager::getWifiRssi() {
    return _isSDK ? Helper().CallStatic<int>("getWifiRssi") : 4;
}

std::string SDKManager::GetIsJuHeBoxOpen() {
    if (!_isSDK) return "0";
    std::string open = Helper().CallStatic<std::string>("getIsJuHeBoxOpen");
    Logger::Log("SDK GetIsJuHeBoxOpen " + open);
    return open;
}

std::string SDKManager::getCpServerId() {
    // The value stored by setCpServerId is used only with the SDK off; it is not sent to Java.
    return _isSDK ? Helper().CallStatic<std::string>("getCpServerId") : cpServerId;
}

bool SDKManager::openURL(const std::string& url) {
    if (!_isSDK) return false;
    Helper().CallStatic("openURL", {url});
    return true;
}

void SDKManager::CopyToClipboard(const std::string& text) {
    if (_isSDK) Helper().CallStatic("copyToClipboard", {text});
}

// Calls a Lua global with one text argument, reusing the cached reference while it is valid. A
// script that replaces the global afterwards is not noticed until Restart or a new environment.
void SDKManager::Forward(binding::LuaRef& cache, const char* global, const std::string& arg) {
    // A callback of an environment that has since been closed is looked up again.
    if (!cache.Valid()) {
        cache = {};
        // During start-up or shutdown there may be no manager or no live environment; the cache
        // then stays empty and the result is dropped at the type check.
        auto lua = LuaManager::mInstance;
        if (lua && lua->GetLuaEnv() && !lua->GetLuaEnv()->IsDisposed())
            cache = lua->GetLuaEnv()->Global().Get<binding::LuaRef>(std::string(global));
    }
    // A global that is not a function is ignored without a log line.
    if (cache.Type() != LUA_TFUNCTION) return;
    try {
        // A Lua error stops here, so it neither travels up to the sender of the message nor keeps
        // OnLoginSuccess from going on to the crash reporter.
        cache.Call(arg);
    } catch (const std::exception& e) {
        Logger::LogError("SDKManager {0} callback got exception {1}", global, e.what());
    }
}

void SDKManager::OnLoginSuccess(const std::string& channeluserid_token_userid) {
    Logger::Log("OnLoginSuccess");  // the argument carries the login token: never logged
    Logger::Log("OnLoginSuccess Lua");
    Forward(OnLoginSuccessLua, "OnLoginSuccess", channeluserid_token_userid);
    StartCrashReportOnce();
}

void SDKManager::OnLogoutSuccess(const std::string& msg) {
    Logger::Log("OnLogoutCallLua" + msg);
    Logger::Log("OnLogoutCallLua Lua");
    Forward(OnLogoutCallLua, "OnLogoutCallLua", msg);
}

void SDKManager::OnPaymentCallback(const std::string& msg) {
    Logger::Log("paymentCallback" + msg);
    Logger::Log("paymentCallback Lua");
    Forward(OnPayCallLua, "OnPayCallLua", msg);
}

// The singleton lives for the whole process, so its flag makes the start once per process.
void SDKManager::StartCrashReportOnce() {
    if (crashReportStarted) return;
    // Set before the attempt, so a failed start is logged once and not tried again at the next
    // login.
    crashReportStarted = true;
    std::string id = mrv::BuildSettings::GetString("crash_report_id");
    if (!kit::CrashReporter::Start(id, CrashReportRun::ReportFolder())) {
        Logger::LogError("SDKManager: the crash reporter could not start (id '{0}')", id);
        return;
    }
    // Reached only after a successful start, since the failure branch has returned.
    kit::CrashReporter::EnableExceptionHandler();
    Logger::Log("SDKManager: crash reporting started");
}

// Returns true for a name it knows, even where the handler has an empty body, and false for others
// so the caller can tell that nothing took the message.
bool SDKManager::OnMessage(std::string_view method, const std::string& arg) {
    if (method == "OnLoginSuccess")
        OnLoginSuccess(arg);
    else if (method == "OnLogoutSuccess")
        OnLogoutSuccess(arg);
    else if (method == "OnPaymentCallback")
        OnPaymentCallback(arg);
    else if (method == "OnInitSuccess")
        OnInitSuccess(arg);
    else if (method == "OnInitFailed")
        OnInitFailed(arg);
    else
        return false;
    return true;
}

}  // namespace platform
