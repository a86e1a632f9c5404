#pragma once
// The gateway to the platform SDK's Java helper: login, payment, role-data reports and device queries.
// With the SDK off (the default, and always on a desktop) every call answers a fixed fallback without
// touching Java. Results from Java arrive as messages to this object and are forwarded to Lua globals.
#include <cstdint>
#include <string>

#include "binding/lua_ref.h"
#include "core/mono_singleton.h"
#include "engine/frame/frame_task.h"

namespace platform {

class SDKManager : public MonoSingleton<SDKManager> {
  public:
    // Login result without the SDK: channel user id | placeholder token | user id.
    static constexpr const char* kTestLoginResult = "1|token|100000001";

    int32_t server = 0;
    bool crashReportStarted = false;
    std::string cpServerId = "0";

    bool IsSDK() const { return _isSDK; }
    void SetIsSDK(bool bo) { _isSDK = bo; }

    engine::Task Initialize();
    // Forgets the cached Lua callbacks; the next result looks them up in the current Lua state.
    void Restart();
    void Deinitialize() {}
    void OnInitSuccess(const std::string& param) {}
    void OnInitFailed(const std::string& param) {}

    bool Login();
    bool logout();
    void payment(const std::string& productName, const std::string& productId, const std::string& orderId,
                 const std::string& price, const std::string& extra, const std::string& roleId,
                 const std::string& roleName, const std::string& roleLevel, const std::string& serverId,
                 const std::string& serverName);
    bool doJuHeSubmitGameDataCreate(const std::string& roleCreateTime, const std::string& roleId,
                                    const std::string& roleLevel, const std::string& roleName,
                                    const std::string& serverId, const std::string& serverName);
    bool doJuHeSubmitGameDataLogin(const std::string& roleCreateTime, const std::string& roleId,
                                   const std::string& roleLevel, const std::string& roleName,
                                   const std::string& serverId, const std::string& serverName);
    bool doJuHeSubmitGameDataLevelup(const std::string& roleCreateTime, const std::string& roleId,
                                     const std::string& roleLevel, const std::string& roleName,
                                     const std::string& serverId, const std::string& serverName);
    std::string getAppName();
    std::string getAppBuild();
    std::string getAppVersion();
    std::string getDeviceId();
    std::string getWifi4G();
    float getBatteryPower();
    int32_t getWifiRssi();
    std::string GetIsJuHeBoxOpen();
    std::string getCpServerId();
    void setCpServerId(const std::string& serverId) { cpServerId = serverId; }
    bool openURL(const std::string& url);
    void CopyToClipboard(const std::string& text);

    // Results sent by the Java helper.
    void OnLoginSuccess(const std::string& channeluserid_token_userid);
    void OnLogoutSuccess(const std::string& msg);
    void OnPaymentCallback(const std::string& msg);

    // The Java helper class: the app's Java package (setting "java_package") + ".LittleGameHelper".
    static std::string HelperClassName();

    bool OnMessage(std::string_view method, const std::string& arg) override;

  private:
    bool SubmitGameData(const char* op, const std::string& roleCreateTime, const std::string& roleId,
                        const std::string& roleLevel, const std::string& roleName,
                        const std::string& serverId, const std::string& serverName);
    void Forward(binding::LuaRef& cache, const char* global, const std::string& arg);
    void StartCrashReportOnce();

    bool _isSDK = false;
    binding::LuaRef OnLoginSuccessLua;
    binding::LuaRef OnPayCallLua;
    binding::LuaRef OnLogoutCallLua;
};

}  // namespace platform
