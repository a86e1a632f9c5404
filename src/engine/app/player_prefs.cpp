/*
 * Loads typed preferences from a JSON file into a map, answers lookups from memory and writes the
 * whole map back on Save. A setter or delete touches memory alone, so changes last beyond the
 * process only after a successful Save. The static PlayerPrefs calls pick their store anew each
 * time and forward to it. Load also sets the path that Save needs, so it has to come first.
 */
#include "engine/app/player_prefs.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/debug.h"

namespace engine {
namespace fs = std::filesystem;

// File shape: {"int": {"k": 1}, "float": {"k": 0.5}, "string": {"k": "v"}}.
bool PrefsStore::Load(const std::string& path) {
    // Old values go and the new path is taken before anything can fail, so Save works after a
    // missing or damaged file too.
    values_.clear();
    path_ = path;
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    bool ok = !doc.HasParseError() && doc.IsObject();
    // Filled separately, so a file that turns out bad halfway leaves no partial values in the
    // store.
    std::map<std::string, Value, std::less<>> loaded;
    if (ok) {
        for (auto& m : doc.GetObject()) {
            std::string_view kind(m.name.GetString(), m.name.GetStringLength());
            if (!m.value.IsObject()) {
                ok = false;
                break;
            }
            for (auto& kv : m.value.GetObject()) {
                std::string key(kv.name.GetString(), kv.name.GetStringLength());
                // IsInt accepts 32-bit whole numbers only, so 1.5 or 3000000000 under "int" marks
                // the file as damaged. A whole number under "float" is fine: 2 loads as 2.0f. A
                // key found in two sections keeps the value read last.
                if (kind == "int" && kv.value.IsInt())
                    loaded[key] = kv.value.GetInt();
                else if (kind == "float" && kv.value.IsNumber())
                    loaded[key] = static_cast<float>(kv.value.GetDouble());
                else if (kind == "string" && kv.value.IsString())
                    loaded[key] = std::string(kv.value.GetString(), kv.value.GetStringLength());
                else
                    ok = false;
            }
            if (!ok) break;
        }
    }
    if (!ok) {
        // Kept aside so that nothing is lost; the next Save writes a fresh file.
        fs::rename(path, path + ".corrupt", ec);
        Debug::LogError("PlayerPrefs: the preferences file " + path + " is damaged; it was moved to " + path +
                        ".corrupt and the preferences start empty");
        return false;
    }
    values_ = std::move(loaded);
    return true;
}

bool PrefsStore::Save() {
    // A store that was never loaded has no file to write to.
    if (path_.empty()) return false;
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    w.StartObject();
    // The order must match the alternatives of Value, because k is compared with the variant's
    // index below.
    const char* kinds[] = {"int", "float", "string"};
    for (size_t k = 0; k < 3; ++k) {
        w.Key(kinds[k]);
        w.StartObject();
        for (const auto& [key, v] : values_) {
            if (v.index() != k) continue;
            w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            // Floats are widened to double, which is exact, so they narrow back to the same value
            // on Load.
            if (k == 0)
                w.Int(std::get<int>(v));
            else if (k == 1)
                w.Double(std::get<float>(v));
            else
                w.String(std::get<std::string>(v).c_str(),
                         static_cast<rapidjson::SizeType>(std::get<std::string>(v).size()));
        }
        w.EndObject();
    }
    w.EndObject();

    std::error_code ec;
    fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Placed beside the target, so the rename stays within one folder and replaces the old file in
    // one step.
    std::string tmp = path_ + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(sb.GetString(), 1, sb.GetSize(), f) == sb.GetSize();
    if (f) {
        // Each call stands left of "&& ok" so that it runs even after an earlier failure;
        // otherwise the file could stay open. The flush hands buffered bytes to the system before
        // fsync forces them to disk, and both precede the rename, so the final name never points
        // to unwritten data.
        ok = std::fflush(f) == 0 && ok;
        ok = ::fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) fs::rename(tmp, target, ec);
    // On failure the previous preferences file is still in place; only the temporary one is
    // removed.
    if (!ok || ec) {
        fs::remove(tmp, ec);
        Debug::LogError("PlayerPrefs: could not save the preferences to " + path_);
        return false;
    }
    return true;
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
    // A value of another type counts as absent, without conversion: after SetFloat("k", 1),
    // GetInt("k", 7) returns 7.
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                          : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                            : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : std::string(fallback);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Erases by iterator, since the map's erase by key would need a std::string built from the
    // view.
    if (it != values_.end()) values_.erase(it);
}

// The fallback store lives as long as the process and is shared by calls made without a world. Its
// values are not carried over once a world provides a store, and its Save returns false while it
// has no path.
PrefsStore& PlayerPrefs::Store() {
    if (PrefsStore* s = CurrentPrefsStore()) return *s;
    static PrefsStore memoryOnly;
    return memoryOnly;
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
    return Store().GetInt(key, fallback);
}
float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
    return Store().GetFloat(key, fallback);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
void PlayerPrefs::SetInt(std::string_view key, int v) {
    Store().SetInt(key, v);
}
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    Store().SetFloat(key, v);
}
void PlayerPrefs::SetString(std::string_view key, std::string v) {
    Store().SetString(key, std::move(v));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Save();
}

}  // namespace engine
