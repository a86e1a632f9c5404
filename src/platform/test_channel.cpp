/*
 * Completes start-up inside Init by calling straight back into the channel manager, and reads the
 * bundle id and package name from build settings.
 */
#include "platform/test_channel.h"

#include "core/build_settings.h"
#include "platform/channel_manager.h"

namespace platform {

void TestChannel::Init() {
    ChannelManager::instance()->InitSDKComplete("");
}

std::string TestChannel::GetBundleID() {
    return mrv::BuildSettings::GetString("test_channel_bundle_id");
}

std::string TestChannel::GetPackageName() {
    return mrv::BuildSettings::GetString("test_channel_package_name");
}

}  // namespace platform
