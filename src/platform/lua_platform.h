#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// CS.SDK (SDKManager, AndroidSDKHelper) and CS.GameChannel (ChannelType, BaseChannel, TestChannel,
// ChannelManager).
void RegisterPlatform(binding::Registry& r);
}  // namespace mrv
