#pragma once
// Application facts: folders, platform, device identity, focus and pause state.
#include <string>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, WindowsPlayer, LinuxPlayer, OSXPlayer };

class Application {
  public:
    // Read-only content shipped with the application ("streaming assets").
    static const std::string& streamingAssetsPath();
    // Writable folder that survives restarts ("persistent data").
    static const std::string& persistentDataPath();
    static const std::string& dataPath();
    static void SetStreamingAssetsPath(std::string path);
    static void SetPersistentDataPath(std::string path);
    static void SetDataPath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static void SetIsEditor(bool editor);

    static const std::string& deviceModel();
    // Stable across runs on one machine.
    static const std::string& deviceUniqueIdentifier();
    static void SetDeviceModel(std::string model);
    static void SetDeviceUniqueIdentifier(std::string id);

    static bool runInBackground();
    static void SetRunInBackground(bool on);
    static const std::string& version();
    static void SetVersion(std::string v);
    static const std::string& identifier();
    static void SetIdentifier(std::string id);
    // Pause and focus as the current world last delivered them (OnApplicationPause / OnApplicationFocus).
    static bool isPaused();
    static bool isFocused();
    // Asks the current world's loop to stop after this frame.
    static void Quit();
};

// Values of Screen::sleepTimeout.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    static int width();   // 1334 unless set
    static int height();  // 750 unless set
    static void SetResolution(int width, int height);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static float dpi();
};

}  // namespace engine
