// The desktop back end of the Java bridge: answers come from what tests (or the host's defaults) set.
#include "kit/java_bridge/java_stand_in.h"

#include <map>
#include <mutex>
#include <optional>

#include "kit/java_bridge/java_bridge.h"

namespace kit {
namespace {

// What a method answers: when failure is set, Invoke throws it and the result is not used.
struct Answer {
    JavaValue result;
    std::optional<std::string> failure;
};

struct State {
    std::mutex mutex;
    // Class names and object handles share this key space, so static and instance calls are looked
    // up the same way.
    std::map<std::pair<std::string, std::string>, Answer> answers;  // (target, method)
    std::map<std::pair<std::string, std::string>, std::string> fields;
    std::vector<JavaCall> calls;
};

State& S() {
    static State s;
    return s;
}

// Common path of static and instance calls: records the call, copies the answer out under the
// lock, then throws or returns with the lock released.
JavaValue Invoke(const std::string& target, const std::string& method, const JavaArgs& args) {
    State& s = S();
    std::optional<std::string> failure;
    JavaValue result;
    {
        std::lock_guard lock(s.mutex);
        // Recorded before the lookup, so calls that fail or have no answer set show up in the
        // record too.
        s.calls.push_back({target, method, args});
        auto it = s.answers.find({target, method});
        if (it != s.answers.end()) {
            result = it->second.result;
            failure = it->second.failure;
        }
    }
    if (failure) throw JavaException(*failure);
    return result;
}

}  // namespace

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
    return Invoke(name_, method, args);
}

JavaObject JavaClass::GetStaticObject(const std::string& field) const {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.fields.find({name_, field});
    // An unset field gives a default JavaObject, whose empty handle reads as null.
    return it == s.fields.end() ? JavaObject() : JavaObject(it->second);
}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) const {
    // Thrown before Invoke, so a call on a null object leaves no entry in the call record.
    if (IsNull()) throw JavaException("method " + method + " called on a null object");
    return Invoke(handle_, method, args);
}

void JavaStandIn::Reset() {
    // The members are cleared one by one because a mutex cannot be assigned, and this one is held
    // here.
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.answers.clear();
    s.fields.clear();
    s.calls.clear();
}

void JavaStandIn::SetStaticResult(const std::string& cls, const std::string& method, JavaValue result) {
    std::lock_guard lock(S().mutex);
    // Replaces the whole answer, so a result set after a failure clears that failure, and the
    // other way round; the last setter wins.
    S().answers[{cls, method}] = {std::move(result), std::nullopt};
}

void JavaStandIn::SetStaticFailure(const std::string& cls, const std::string& method, std::string message) {
    std::lock_guard lock(S().mutex);
    S().answers[{cls, method}] = {JavaValue(), std::move(message)};
}

void JavaStandIn::SetStaticObject(const std::string& cls, const std::string& field, std::string handle) {
    std::lock_guard lock(S().mutex);
    // An empty handle means null, so the field is removed rather than stored.
    if (handle.empty())
        S().fields.erase({cls, field});
    else
        S().fields[{cls, field}] = std::move(handle);
}

void JavaStandIn::SetCurrentActivity(bool present) {
    // Takes no lock itself: SetStaticObject locks the mutex, and locking it twice on one thread is
    // not allowed.
    SetStaticObject(JavaBridge::kPlayerClass, "currentActivity", present ? "currentActivity" : "");
}

void JavaStandIn::SetObjectResult(const std::string& handle, const std::string& method, JavaValue result) {
    // The handle stands in the class name's place, matching the target that JavaObject::Call
    // passes to Invoke.
    SetStaticResult(handle, method, std::move(result));
}

void JavaStandIn::SetObjectFailure(const std::string& handle, const std::string& method,
                                   std::string message) {
    SetStaticFailure(handle, method, std::move(message));
}

std::vector<JavaCall> JavaStandIn::Calls() {
    std::lock_guard lock(S().mutex);
    // Returns a copy, made while the lock is still held, so later calls do not change what the
    // caller reads.
    return S().calls;
}

void JavaStandIn::ClearCalls() {
    std::lock_guard lock(S().mutex);
    S().calls.clear();
}

std::vector<JavaCall> JavaStandIn::CallsOf(const std::string& method) {
    std::vector<JavaCall> out;
    // Calls() locks and copies, so the filtering runs on a snapshot without the lock.
    for (auto& c : Calls())
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace kit
