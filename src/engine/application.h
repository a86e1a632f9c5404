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
};

}  // namespace engine
