#pragma once
// Calls a method by name on the engine's current Android activity; every failure is swallowed.
#include <string>

#include "kit/java_bridge/java_value.h"

namespace platform {

class AndroidSDKHelper {
  public:
    static void FuncCall(const std::string& methodName, const kit::JavaArgs& param = {});
};

}  // namespace platform
