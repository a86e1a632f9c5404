#pragma once
// The settings of the build: update host, crash-report id, scrambler positions and keys, AES vector and
// salt, build label, test channel names, the Java package... Defaults come from config/settings.json,
// compiled in; a settings file given at start-up (`--settings FILE` or MRV_SETTINGS) overrides keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

class BuildSettings {
  public:
    // Restores the compiled-in defaults, then merges the file named by MRV_SETTINGS if that is set.
    static void Reset();
    // Merges the keys of a JSON object file over the current values. Every key must be a known setting
    // with a value of its kind. Returns false with the reason on a missing, unreadable or
    // malformed file, leaving the values unchanged; logged only when `error` is null.
    static bool MergeFile(const std::string& path, std::string* error = nullptr);
    // The same checks as MergeFile without merging.
    static bool CheckFile(const std::string& path, std::string* error);
    static bool MergeJson(std::string_view json, std::string* error = nullptr);

    // Scalars read as text ("12" for 12, "true" for true); missing keys give the fallback.
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static long long GetInt(std::string_view key, long long fallback = 0);
    static bool GetBool(std::string_view key, bool fallback = false);
    // Arrays of scalars read as texts / integers; a scalar reads as a one-element list.
    static std::vector<std::string> GetStringList(std::string_view key);
    static std::vector<long long> GetIntList(std::string_view key);
    static bool Has(std::string_view key);

    // Every setting with its value as JSON text and where it came from ("built-in", a file's path,
    // "MRV_SETTINGS=path", "set by the program"), sorted by key.
    struct Entry {
        std::string key, value, source;
    };
    static std::vector<Entry> Effective();

    // Sets one scalar value for this run (tests, command-line flags).
    static void Set(std::string_view key, std::string_view value);
};

}  // namespace mrv
