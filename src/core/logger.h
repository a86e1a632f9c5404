#pragma once
// Static logging of the host. Error lines also become report lines carrying the device's identity.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/string_format.h"

class Logger {
  public:
    static std::vector<std::string> m_errorList;
    static std::string clientVerstion;
    static std::string loginUid;
    static std::string localIP;
    static std::string platName;
    static std::string sceneName;
    static std::string DEBUG_BUILD_VER;
    static std::string platChannel;

    template <class... A>
    static void Log(std::string_view s, const A&... p) {
        LogText(engine::Format(s, p...));
    }
    // Any value's text form as an information line.
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(const T& o) {
        using engine::ToDisplayString;  // found by argument lookup too (engine references)
        LogObjectText(ToDisplayString(o));
    }
    template <class... A>
    static void LogWarning(std::string_view s, const A&... p) {
        LogWarningText(engine::Format(s, p...));
    }
    template <class... A>
    static void LogError(std::string_view s, const A&... p) {
        LogErrorText(engine::Format(s, p...));
    }
    template <class... A>
    static void Assert(bool condition, std::string_view s, const A&... p) {
        if (!condition) LogErrorText("Assert failed! Message:\n" + engine::Format(s, p...));
    }
    template <class... A>
    static void LogToMainThread(std::string_view s, const A&... p) {
        QueueToMainThread(0, engine::Format(s, p...));
    }
    template <class... A>
    static void LogErrorToMainThread(std::string_view s, const A&... p) {
        QueueToMainThread(1, engine::Format(s, p...));
    }
    static void LogStackTrace(std::string_view str);

    // Already formatted text.
    static void LogText(std::string_view text);
    static void LogObjectText(std::string_view text);
    static void LogWarningText(std::string_view text);
    static void LogErrorText(std::string_view text);

    // Where queued lines go: the main-thread queue of the log helper once it exists. Until then lines
    // queued as errors are logged at once (they must not be lost).
    using QueueSink = void (*)(int type, std::string msg);
    static void SetMainThreadSink(QueueSink sink);

  private:
    static void QueueToMainThread(int type, std::string msg);
};
