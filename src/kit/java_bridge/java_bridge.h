#pragma once
// The bridge to the platform's Java side: static calls on named classes, calls on objects such as the
// current activity, and messages from Java to named scene objects.
//
// On a desktop there is no Java virtual machine: the calls go to a stand-in (java_stand_in.h) whose answers
// tests set and whose call record tests read. Messages work the same everywhere: Java (or a test) queues
// them from any thread, and DeliverMessages() hands them to the objects on the main thread.
#include <string>
#include <utility>

#include "kit/java_bridge/java_value.h"

namespace kit {

class JavaObject {
  public:
    JavaObject() = default;
    // True when there is no object (a null field, no activity).
    bool IsNull() const { return handle_.empty(); }
    const std::string& handle() const { return handle_; }

    JavaValue Call(const std::string& method, const JavaArgs& args = {}) const;
    template <class R, class... A>
    R Call(const std::string& method, A&&... args) const {
        return JavaValueAs<R>(Call(method, JavaArgs{ToJavaValue(std::forward<A>(args))...}));
    }

  private:
    friend class JavaClass;
    explicit JavaObject(std::string handle) : handle_(std::move(handle)) {}
    std::string handle_;
};

class JavaClass {
  public:
    explicit JavaClass(std::string className) : name_(std::move(className)) {}
    const std::string& name() const { return name_; }

    // Throws JavaException when the method fails on the Java side.
    JavaValue CallStatic(const std::string& method, const JavaArgs& args = {}) const;
    template <class R, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        return JavaValueAs<R>(CallStatic(method, JavaArgs{ToJavaValue(std::forward<A>(args))...}));
    }
    // An object held in a static field (null when unset).
    JavaObject GetStaticObject(const std::string& field) const;

  private:
    std::string name_;
};

class JavaBridge {
  public:
    // The engine's player class, whose static field "currentActivity" holds the running activity.
    static constexpr const char* kPlayerClass = "engine.player.PlayerActivity";
    static JavaObject CurrentActivity() { return JavaClass(kPlayerClass).GetStaticObject("currentActivity"); }

    // Queues a message for the scene object named `objectName` (any thread).
    static void SendMessage(std::string objectName, std::string method, std::string text);
    // Main thread: delivers every queued message, in order, to the first active object of that name
    // (engine::GameObject::SendMessage). Messages to missing objects are dropped with a warning.
    // Returns the number delivered.
    static int DeliverMessages();
    static size_t PendingMessages();
};

}  // namespace kit
