// Static services of the engine: time, application facts, screen, log, preferences, scenes.
#include "binding/binding.h"
#include "engine/application.h"
#include "engine/debug.h"
#include "engine/player_prefs.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using engine::Application;
using engine::Time;

constexpr binding::EnumName<engine::RuntimePlatform> kPlatformNames[] = {
    {"Android", engine::RuntimePlatform::Android},
    {"IPhonePlayer", engine::RuntimePlatform::IPhonePlayer},
    {"WindowsPlayer", engine::RuntimePlatform::WindowsPlayer},
    {"LinuxPlayer", engine::RuntimePlatform::LinuxPlayer},
    {"OSXPlayer", engine::RuntimePlatform::OSXPlayer},
};

constexpr binding::EnumName<engine::LogType> kLogTypeNames[] = {
    {"Error", engine::LogType::Error},         {"Assert", engine::LogType::Assert},
    {"Warning", engine::LogType::Warning},     {"Log", engine::LogType::Log},
    {"Exception", engine::LogType::Exception},
};

// Tag types for classes that only have statics.
struct TimeStatics {};
struct ApplicationStatics {};
struct SystemInfoStatics {};
struct ScreenStatics {};
struct DebugStatics {};
struct PlayerPrefsStatics {};
struct SceneManagerStatics {};

// Debug.Log(message): any value, written as its text.
std::string Message(const binding::Value& v) {
    return v.ToString();
}

}  // namespace

void RegisterStatics(binding::Registry& r) {
    r.Class<TimeStatics>("Engine.Time")
        .Summary("Time of the current world; on the virtual clock every frame advances by a fixed delta.")
        .StaticProperty("time", &Time::time)
        .StaticProperty("timeAsDouble", &Time::timeAsDouble)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
        .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime, &Time::SetMaximumDeltaTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("realtimeSinceStartupAsDouble", &Time::realtimeSinceStartupAsDouble)
        .StaticProperty("frameCount", &Time::frameCount);

    r.Enum<engine::RuntimePlatform>("Engine.RuntimePlatform", kPlatformNames);
    r.Class<ApplicationStatics>("Engine.Application")
        .StaticProperty("persistentDataPath", &Application::persistentDataPath)
        .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
        .StaticProperty("dataPath", &Application::dataPath)
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isPlaying", [] { return true; })
        .StaticProperty("isMobilePlatform",
                        [] {
                            auto p = Application::platform();
                            return p == engine::RuntimePlatform::Android ||
                                   p == engine::RuntimePlatform::IPhonePlayer;
                        })
        .StaticProperty("runInBackground", &Application::runInBackground, &Application::SetRunInBackground)
        .StaticProperty("version", &Application::version)
        .StaticProperty("identifier", &Application::identifier)
        .StaticProperty("isFocused", &Application::isFocused)
        .Static("Quit", &Application::Quit);
    r.Class<SystemInfoStatics>("Engine.SystemInfo")
        .StaticProperty("deviceModel", &Application::deviceModel)
        .StaticProperty("deviceUniqueIdentifier", &Application::deviceUniqueIdentifier);
    r.Class<ScreenStatics>("Engine.Screen")
        .StaticProperty("width", &engine::Screen::width)
        .StaticProperty("height", &engine::Screen::height)
        .StaticProperty("dpi", &engine::Screen::dpi)
        .StaticProperty("sleepTimeout", &engine::Screen::sleepTimeout, &engine::Screen::SetSleepTimeout)
        .Static("SetResolution",
                [](int w, int h, std::optional<bool>) { engine::Screen::SetResolution(w, h); });
    r.Class<engine::SleepTimeout>("Engine.SleepTimeout")
        .Constant("NeverSleep", engine::SleepTimeout::NeverSleep)
        .Constant("SystemSetting", engine::SleepTimeout::SystemSetting);

    r.Enum<engine::LogType>("Engine.LogType", kLogTypeNames);
    r.Class<DebugStatics>("Engine.Debug")
        .Summary("The engine log. Messages may be any value; they are written as text.")
        .Static("Log", [](const binding::Value& m) { engine::Debug::Log(Message(m)); })
        .Static("LogWarning", [](const binding::Value& m) { engine::Debug::LogWarning(Message(m)); })
        .Static("LogError", [](const binding::Value& m) { engine::Debug::LogError(Message(m)); })
        .Static("LogException", [](const binding::Value& m) { engine::Debug::LogException(Message(m)); })
        .Static("Assert", [](bool condition, const std::optional<std::string>& m) {
            if (!condition) engine::Debug::LogAssertion(m.value_or("Assertion failed"));
        });

    using engine::PlayerPrefs;
    r.Class<PlayerPrefsStatics>("Engine.PlayerPrefs")
        .Summary("Persistent integer, float and string preferences; Save() writes them to the data folder.")
        .Static("GetInt", [](const std::string& k,
                             std::optional<int> d) { return PlayerPrefs::GetInt(k, d.value_or(0)); })
        .Static("GetFloat", [](const std::string& k,
                               std::optional<float> d) { return PlayerPrefs::GetFloat(k, d.value_or(0)); })
        .Static("GetString",
                [](const std::string& k, const std::optional<std::string>& d) {
                    return PlayerPrefs::GetString(k, d.value_or(""));
                })
        .Static("SetInt", [](const std::string& k, int v) { PlayerPrefs::SetInt(k, v); })
        .Static("SetFloat", [](const std::string& k, float v) { PlayerPrefs::SetFloat(k, v); })
        .Static("SetString", [](const std::string& k, const std::string& v) { PlayerPrefs::SetString(k, v); })
        .Static("HasKey", [](const std::string& k) { return PlayerPrefs::HasKey(k); })
        .Static("DeleteKey", [](const std::string& k) { PlayerPrefs::DeleteKey(k); })
        .Static("DeleteAll", &PlayerPrefs::DeleteAll)
        .Static("Save", &PlayerPrefs::Save);

    r.Class<engine::AsyncOperation>("Engine.AsyncOperation")
        .Property("isDone", &engine::AsyncOperation::isDone)
        .Property("progress", &engine::AsyncOperation::progress)
        .Method("IsDone", &engine::AsyncOperation::IsDone);
    using engine::SceneManager;
    r.Class<SceneManagerStatics>("Engine.SceneManager")
        .Static("LoadScene", [](int index) { SceneManager::LoadScene(index); })
        .Static("LoadScene", [](const std::string& name) { SceneManager::LoadScene(name); })
        .Static("LoadSceneAsync", [](int index) { return SceneManager::LoadSceneAsync(index); })
        .Static("LoadSceneAsync", [](const std::string& name) { return SceneManager::LoadSceneAsync(name); })
        .Static("GetActiveScene", &SceneManager::GetActiveScene)
        .StaticProperty("sceneCountInBuildSettings", &SceneManager::sceneCountInBuildSettings);
}

}  // namespace mrv::lua_engine
