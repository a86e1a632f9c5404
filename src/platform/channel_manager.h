#pragma once
// The running package's identity (package name, version texts the updater reports) and its channel.
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/base_channel.h"

namespace platform {

class ChannelManager : public Singleton<ChannelManager> {
  public:
    std::shared_ptr<BaseChannel> channel;
    std::function<void()> initDelFun;
    std::function<void()> downLoadGameSucceed;
    std::function<void()> downLoadGameFail;
    std::function<void(int32_t)> downLoadGameProgress;

    const std::string& packageName() const { return packageName_; }
    std::string noticeVersion;
    std::string resVersion;
    std::string appVersion;
    std::string svnVersion;

    using Singleton<ChannelManager>::Init;
    // Throws std::invalid_argument when the package name is not a channel type; the channel stays unset.
    void Init(const std::string& packageName);
    // Parses a ChannelType name (case-sensitive) or a decimal number; always makes a test channel.
    std::shared_ptr<BaseChannel> CreateChannel(const std::string& packageName);
    void InitSDK(std::function<void()> delFun);
    void InitSDKComplete(const std::string& msg);
    void StartDownLoadGame(const std::string& url, std::function<void()> succeed, std::function<void()> fail,
                           std::function<void(int32_t)> progress, const std::string& saveName);
    void DownLoadGameProgress(int32_t progress);
    void DownLoadGameEnd(bool succeed);
    void InstallGame(std::function<void()> succeed, std::function<void()> fail);
    bool IsInternalVersion() const;
    void Dispose() override {}

  private:
    std::string packageName_;
};

}  // namespace platform
