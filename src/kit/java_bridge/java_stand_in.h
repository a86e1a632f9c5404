#pragma once
// The desktop stand-in for the Java side. Tests set what methods answer and read which calls were made.
// A method with no answer set returns nothing (void), which reads as the empty value of the wanted type.
#include <string>
#include <vector>

#include "kit/java_bridge/java_value.h"

namespace kit {

struct JavaCall {
    std::string target;  // class name for static calls, the object's handle for instance calls
    std::string method;
    JavaArgs args;
};

class JavaStandIn {
  public:
    // Forgets answers, failures, the activity and the call record.
    static void Reset();

    static void SetStaticResult(const std::string& className, const std::string& method, JavaValue result);
    // The method throws JavaException with this message.
    static void SetStaticFailure(const std::string& className, const std::string& method,
                                 std::string message);
    // Makes a static object field hold an object with this handle (empty handle: null).
    static void SetStaticObject(const std::string& className, const std::string& field, std::string handle);

    // Convenience for the player's current activity (handle "currentActivity" when present).
    static void SetCurrentActivity(bool present);
    static void SetObjectResult(const std::string& handle, const std::string& method, JavaValue result);
    static void SetObjectFailure(const std::string& handle, const std::string& method, std::string message);

    static std::vector<JavaCall> Calls();
    static void ClearCalls();
    // Calls of one method (any target), in order.
    static std::vector<JavaCall> CallsOf(const std::string& method);
};

}  // namespace kit
