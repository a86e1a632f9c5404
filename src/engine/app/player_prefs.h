#pragma once
// Persistent preferences: integer, float and string values by key. `Save()` writes the file atomically
// (temporary file, then rename); a damaged file is reported, kept aside as "<file>.corrupt" and ignored.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefsStore {
  public:
    using Value = std::variant<int, float, std::string>;
    // Replaces the values with those of the file (none when it is missing or damaged); later saves go there.
    bool Load(const std::string& path);
    bool Save();
    const std::string& path() const { return path_; }

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int v) { values_[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) { values_[std::string(key)] = v; }
    void SetString(std::string_view key, std::string v) { values_[std::string(key)] = std::move(v); }
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key);
    void DeleteAll() { values_.clear(); }

  private:
    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
};

// The current world's store (null without a world); the world provides it.
PrefsStore* CurrentPrefsStore();

// The preferences of the current world (an unsaved in-memory store without one).
class PlayerPrefs {
  public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int v);
    static void SetFloat(std::string_view key, float v);
    static void SetString(std::string_view key, std::string v);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    static PrefsStore& Store();
};

// File name of the preferences in the data folder.
inline constexpr const char* kPrefsFileName = "playerprefs.json";

}  // namespace engine
