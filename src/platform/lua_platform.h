#pragma once
namespace binding {
class Registry;
}

namespace platform {
// CS.SDK (SDKManager, AndroidSDKHelper) and CS.GameChannel (ChannelType, BaseChannel, TestChannel,
// ChannelManager).
void RegisterPlatform(binding::Registry& r);
}  // namespace platform
