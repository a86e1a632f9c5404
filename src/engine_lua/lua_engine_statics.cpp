// Static services of the engine: time, application facts, screen, log, preferences, scenes.
#include "binding/binding.h"
#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/scene_manager.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using engine::Application;
using engine::Time;

// Pairs the name a script uses with its engine value, so changing a text here breaks scripts that
// use the old name. The table has static storage and stays valid after RegisterStatics returns. A
// new platform needs an entry here before scripts can name it.
constexpr binding::EnumName<engine::RuntimePlatform> kPlatformNames[] = {
    {"Android", engine::RuntimePlatform::Android},
    {"IPhonePlayer", engine::RuntimePlatform::IPhonePlayer},
    {"WindowsPlayer", engine::RuntimePlatform::WindowsPlayer},
    {"LinuxPlayer", engine::RuntimePlatform::LinuxPlayer},
    {"OSXPlayer", engine::RuntimePlatform::OSXPlayer},
};

// Names for the kinds of log entry, under the same rule as the platform table: the text is what
// scripts see.
constexpr binding::EnumName<engine::LogType> kLogTypeNames[] = {
    {"Error", engine::LogType::Error},         {"Assert", engine::LogType::Assert},
    {"Warning", engine::LogType::Warning},     {"Log", engine::LogType::Log},
    {"Exception", engine::LogType::Exception},
};

using P = std::vector<std::string>;

// Tag types for classes that only have statics.
struct TimeStatics {};
// Application and SystemInfo have separate tags although both read from engine::Application. The
// tag, not the engine class, is the type given to r.Class, so one C++ class can serve two script
// classes.
struct ApplicationStatics {};
struct SystemInfoStatics {};
struct ScreenStatics {};
struct DebugStatics {};
struct PlayerPrefsStatics {};
struct SceneManagerStatics {};

// Debug.Log(message): any value, written as its text.
std::string Message(const binding::Value& v) {
    // Shared by the four Debug functions that take any value. Assert does not use it, since its
    // message is already an optional string.
    return v.ToString();
}

}  // namespace

// Hands getters, setters and functions to the registry without calling them, so the engine is
// asked only when a script reads a property or makes a call. Constants differ: their values are
// read here, once. In StaticProperty the first function is the getter and an optional second one
// the setter; a property given just one has no way to be written. The two enums are registered
// before the classes that go with them.
void RegisterStatics(binding::Registry& r) {
    // Only fixedDeltaTime, timeScale and maximumDeltaTime have setters; the clocks and the frame
    // count are read-only. With timeScale at 0.5, a frame of 0.02 seconds gives a deltaTime of
    // 0.01 and an unscaledDeltaTime of 0.02. The double forms matter in long sessions: a float has
    // 24 significant bits, so from 131072 seconds (about 36 hours) it can only move in steps of
    // 1/64 second, close to a whole frame.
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
        .StaticProperty("frameCount", &Time::frameCount)
        .Note("time",
              "Game time in seconds since the world started (scaled; inside a fixed step, that step's time).")
        .Note("timeAsDouble", "Game time in seconds as a double.")
        .Note("deltaTime",
              "Seconds of game time the current frame advanced (scaled by timeScale; the fixed delta inside "
              "fixed updates).")
        .Note("unscaledTime", "Seconds since the world started, not affected by timeScale.")
        .Note("unscaledDeltaTime", "The current frame's step, not affected by timeScale.")
        .Note("fixedTime", "Game time at the start of the current fixed step.")
        .Note("fixedDeltaTime", "The length of one fixed (physics) step in seconds; settable.")
        .Note("timeScale", "How fast game time runs against the clock (1 normal, 0 paused); settable.")
        .Note("maximumDeltaTime", "The longest step one frame may advance game time by; settable.")
        .Note("realtimeSinceStartup",
              "Seconds since the world started on its real-time clock (not scaled, not paused).")
        .Note("realtimeSinceStartupAsDouble", "realtimeSinceStartup as a double.")
        .Note("frameCount", "Frames the world has run.");

    // Gives scripts the values to compare Application.platform with.
    r.Enum<engine::RuntimePlatform>("Engine.RuntimePlatform", kPlatformNames);
    // Most entries forward straight to engine::Application; isPlaying is a constant and
    // isMobilePlatform is worked out from the platform. Only runInBackground can be set. Since
    // Quit takes effect after the current frame, script code that follows the call still runs.
    r.Class<ApplicationStatics>("Engine.Application")
        .Summary("The running program: its paths, platform, version, frame rate, focus and quitting.")
        .StaticProperty("persistentDataPath", &Application::persistentDataPath)
        .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
        .StaticProperty("dataPath", &Application::dataPath)
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isPlaying", [] { return true; })
        .StaticProperty("isMobilePlatform",
                        [] {
                            // Asked on each read rather than once at registration, so the answer
                            // follows the platform the host reports at that moment.
                            auto p = Application::platform();
                            // Any platform other than these two counts as not mobile, so a new
                            // handheld platform must be added here as well as to kPlatformNames.
                            return p == engine::RuntimePlatform::Android ||
                                   p == engine::RuntimePlatform::IPhonePlayer;
                        })
        .StaticProperty("runInBackground", &Application::runInBackground, &Application::SetRunInBackground)
        .StaticProperty("version", &Application::version)
        .StaticProperty("identifier", &Application::identifier)
        .StaticProperty("isFocused", &Application::isFocused)
        .Static("Quit", &Application::Quit)
        .Note("persistentDataPath", "The writable folder that survives restarts (the data folder).")
        .Note("streamingAssetsPath",
              "The read-only content shipped with the application (the package folder).")
        .Note("dataPath", "The application's own folder.")
        .Note("platform", "The platform the host runs as (an Engine.RuntimePlatform).")
        .Note("isEditor",
              "Whether the host runs as the development editor (false here unless a tool sets it).")
        .Note("isPlaying", "Always true in the running host.")
        .Note("isMobilePlatform", "Whether the platform is Android or IPhonePlayer.")
        .Note("runInBackground", "Whether the game keeps running while it has no focus; settable.")
        .Note("version", "The application's version text.")
        .Note("identifier", "The application's package identifier.")
        .Note("isFocused", "Whether the application has focus, as the world last delivered it.")
        .Note("Quit", "Asks the current world's loop to stop after this frame.");
    // Both values come from engine::Application; scripts just see them under a different class
    // name, and cannot set them.
    r.Class<SystemInfoStatics>("Engine.SystemInfo")
        .Summary("Facts about the device: its identifier, model, operating system and memory.")
        .StaticProperty("deviceModel", &Application::deviceModel)
        .StaticProperty("deviceUniqueIdentifier", &Application::deviceUniqueIdentifier)
        .Note("deviceModel", "The device's model name.")
        .Note("deviceUniqueIdentifier", "An identifier of this device, stable across runs on one machine.");
    // Width and height have getters only, so a script changes the size through SetResolution. The
    // third parameter of that lambda is optional and unnamed: SetResolution(1920, 1080) and
    // SetResolution(1920, 1080, true) are both accepted and do the same thing. The sleepTimeout
    // property mixes two meanings in one number, seconds or one of the SleepTimeout constants.
    r.Class<ScreenStatics>("Engine.Screen")
        .Summary("The screen the game draws to: its size in pixels, density and sleep setting.")
        .StaticProperty("width", &engine::Screen::width)
        .StaticProperty("height", &engine::Screen::height)
        .StaticProperty("dpi", &engine::Screen::dpi)
        .StaticProperty("sleepTimeout", &engine::Screen::sleepTimeout, &engine::Screen::SetSleepTimeout)
        .Static("SetResolution",
                [](int w, int h, std::optional<bool>) { engine::Screen::SetResolution(w, h); })
        .Note("width", "The screen's width in pixels (1334 unless set).")
        .Note("height", "The screen's height in pixels (750 unless set).")
        .Note("dpi", "The screen's dots per inch.")
        .Note("sleepTimeout",
              "Seconds without input before the device may dim, or SleepTimeout.NeverSleep / SystemSetting; "
              "settable.")
        .Note("SetResolution",
              "Sets the screen size in pixels; the full-screen flag is accepted and ignored.",
              P{"width", "height", "fullscreen"});
    // Uses the engine type itself instead of a tag, as it holds just two constants. Both are
    // negative, so neither can be mistaken for a real number of seconds.
    r.Class<engine::SleepTimeout>("Engine.SleepTimeout")
        .Summary("Values of Screen.sleepTimeout: never dim the screen, or leave it to the system.")
        .Constant("NeverSleep", engine::SleepTimeout::NeverSleep)
        .Constant("SystemSetting", engine::SleepTimeout::SystemSetting)
        .Note("NeverSleep", "Screen.sleepTimeout value: the device never dims (-1).")
        .Note("SystemSetting", "Screen.sleepTimeout value: the device's own setting applies (-2).");

    r.Enum<engine::LogType>("Engine.LogType", kLogTypeNames);
    // The four message functions take a raw binding value and turn it into text through Message,
    // so a script need not convert numbers or tables first. The kind of entry is fixed by the
    // function called; none of them takes a LogType.
    r.Class<DebugStatics>("Engine.Debug")
        .Summary("The engine log. Messages may be any value; they are written as text.")
        .Static("Log", [](const binding::Value& m) { engine::Debug::Log(Message(m)); })
        .Static("LogWarning", [](const binding::Value& m) { engine::Debug::LogWarning(Message(m)); })
        .Static("LogError", [](const binding::Value& m) { engine::Debug::LogError(Message(m)); })
        .Static("LogException", [](const binding::Value& m) { engine::Debug::LogException(Message(m)); })
        .Static("Assert",
                [](bool condition, const std::optional<std::string>& m) {
                    // When the condition holds, nothing is logged and the message is ignored,
                    // though Lua has already built it, so a costly message is paid for on every
                    // call. The fallback text replaces only a missing message; one given by the
                    // script is used as it is.
                    if (!condition) engine::Debug::LogAssertion(m.value_or("Assertion failed"));
                })
        .Note("Log", "Writes message (any value, as its text) to the log.", P{"message"})
        .Note("LogWarning", "Writes message to the log as a warning.", P{"message"})
        .Note("LogError", "Writes message to the log as an error.", P{"message"})
        .Note("LogException", "Writes message to the log as an exception.", P{"message"})
        .Note("Assert",
              "Logs an assertion (message, or \"Assertion failed\") when condition is false; nothing is "
              "raised.",
              P{"condition", "message"});

    using engine::PlayerPrefs;
    // The getters are wrapped so that the default can be left out: GetInt("lives", 3) gives 3 when
    // the key is absent, and GetInt("lives") gives 0. A stored 0 and a missing key then look the
    // same, so use HasKey where the difference matters. The setters and deletions do not call Save
    // themselves; a script calls it to write its changes to the data folder.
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
        .Static("Save", &PlayerPrefs::Save)
        .Note("GetInt", "The integer stored under key, or default (0) when there is none.",
              P{"key", "default"})
        .Note("GetFloat", "The float stored under key, or default (0) when there is none.",
              P{"key", "default"})
        .Note("GetString", "The text stored under key, or default (\"\") when there is none.",
              P{"key", "default"})
        .Note("SetInt", "Stores an integer under key.", P{"key", "value"})
        .Note("SetFloat", "Stores a float under key.", P{"key", "value"})
        .Note("SetString", "Stores a text under key.", P{"key", "value"})
        .Note("HasKey", "Whether anything is stored under key.", P{"key"})
        .Note("DeleteKey", "Removes what is stored under key.", P{"key"})
        .Note("DeleteAll", "Removes every preference.")
        .Note("Save", "Writes the preferences to the data folder.");

    // No constructor is registered, so scripts get one from LoadSceneAsync. Being done does not
    // mean success: if scene A is requested and then B replaces it, A's operation also ends as
    // done although A was never built. Progress jumps from 0 to 1 with nothing between, so it
    // cannot drive a smooth loading bar.
    r.Class<engine::AsyncOperation>("Engine.AsyncOperation")
        .Property("isDone", &engine::AsyncOperation::isDone)
        .Property("progress", &engine::AsyncOperation::progress)
        .Method("IsDone", &engine::AsyncOperation::IsDone)
        .Summary(
            "A scene load in progress; done once the scene is built (or the load failed or was superseded).")
        .Note(
            "isDone",
            "Whether the load has ended: the scene was built, was unknown (logged), or a later load replaced "
            "it.")
        .Note("progress", "0 until the load has ended, then 1.")
        .Note("IsDone", "The same as isDone.");
    using engine::SceneManager;
    // Each load function is registered twice, for a build index and for a name; the lambdas select
    // the C++ overload, which a bare function pointer would leave ambiguous. Because the load
    // waits for the end of the frame, code after LoadScene still runs with the old objects, and
    // GetActiveScene still gives the old scene there. Objects that must outlive the change have to
    // be marked with DontDestroyOnLoad before the frame ends.
    r.Class<SceneManagerStatics>("Engine.SceneManager")
        .Static("LoadScene", [](int index) { SceneManager::LoadScene(index); })
        .Static("LoadScene", [](const std::string& name) { SceneManager::LoadScene(name); })
        .Static("LoadSceneAsync", [](int index) { return SceneManager::LoadSceneAsync(index); })
        .Static("LoadSceneAsync", [](const std::string& name) { return SceneManager::LoadSceneAsync(name); })
        .Static("GetActiveScene", &SceneManager::GetActiveScene)
        .StaticProperty("sceneCountInBuildSettings", &SceneManager::sceneCountInBuildSettings)
        .Summary(
            "Scene loading on the current world: a load happens at the end of the frame and destroys every "
            "object not kept with DontDestroyOnLoad before the new scene is built.")
        .Note("LoadScene",
              "Loads the scene with that build index or name at the end of this frame; an unknown scene is "
              "logged and nothing changes.",
              P{"scene"})
        .Note("LoadSceneAsync", "Loads the scene like LoadScene.", P{"scene"},
              "an Engine.AsyncOperation, done once the scene is built (at once for an unknown scene).")
        .Note("GetActiveScene", "The scene loaded last (an invalid Scene without a world).")
        .Note("sceneCountInBuildSettings", "How many scenes the world knows.");
}

}  // namespace mrv::lua_engine
