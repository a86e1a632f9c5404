#include "platform/android_sdk_helper.h"

#include "kit/java_bridge/java_bridge.h"

namespace platform {

void AndroidSDKHelper::FuncCall(const std::string& methodName, const kit::JavaArgs& param) {
    try {
        kit::JavaObject activity = kit::JavaBridge::CurrentActivity();
        if (!activity.IsNull()) activity.Call(methodName, param);
    } catch (...) {
        // The install request is best effort: nothing reports back when the activity fails.
    }
}

}  // namespace platform
