#pragma once
// The test channel: initialisation completes at once, everything else does nothing. Its framework name and
// bundle identifier are settings ("test_channel_package_name", "test_channel_bundle_id").
#include "platform/base_channel.h"

namespace platform {

class TestChannel : public BaseChannel {
  public:
    void Init() override;
    void Login() override {}
    void Logout() override {}
    void ShowUserCenter(int32_t serverId, const std::string& roleId) override {}
    void Pay(const ParamList& paramList) override {}
    void SubmitUserConfig(const ParamList& paramList) override {}
    void DownloadGame(const ParamList& paramList) override {}
    std::string GetBundleID() override;
    std::string GetPackageName() override;
    bool IsInternalChannel() override { return true; }
};

}  // namespace platform
