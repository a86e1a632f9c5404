#pragma once
// One published variant of the app: its account, payment and download operations.
#include <cstdint>
#include <string>

#include "kit/java_bridge/java_value.h"

namespace platform {

enum class ChannelType : int32_t { Test = 0 };

// Arguments handed through to the channel's SDK, as the Java side takes them.
using ParamList = kit::JavaArgs;

class BaseChannel {
  public:
    virtual ~BaseChannel() = default;
    virtual void Init() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void ShowUserCenter(int32_t serverId, const std::string& roleId) = 0;
    virtual void Pay(const ParamList& paramList) = 0;
    virtual void SubmitUserConfig(const ParamList& paramList) = 0;
    // paramList: URL, save name.
    virtual void DownloadGame(const ParamList& paramList) = 0;
    virtual std::string GetBundleID() = 0;
    virtual std::string GetPackageName() = 0;
    virtual bool IsInternalChannel() { return false; }
    virtual void DataTrackInit() {}
    virtual bool IsGooglePlay() { return false; }
};

}  // namespace platform
