#include "core/build_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/debug.h"

namespace mrv {

extern const char* const kDefaultSettingsJson;

namespace {

struct Value {
    std::vector<std::string> items;  // a scalar is a list of one
    bool isList = false;
};

struct Store {
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

std::string ScalarText(const rapidjson::Value& v) {
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsUint64()) return std::to_string(v.GetUint64());
    if (v.IsDouble()) {
        std::ostringstream o;
        o << v.GetDouble();
        return o.str();
    }
    return {};
}

bool MergeInto(std::map<std::string, Value, std::less<>>& values, std::string_view json, std::string* error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) {
            *error = doc.HasParseError() ? std::string(rapidjson::GetParseError_En(doc.GetParseError())) +
                                               " at offset " + std::to_string(doc.GetErrorOffset())
                                         : "the settings are not a JSON object";
        }
        return false;
    }
    std::map<std::string, Value, std::less<>> merged = values;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        Value v;
        if (it->value.IsArray()) {
            v.isList = true;
            for (const auto& e : it->value.GetArray()) v.items.push_back(ScalarText(e));
        } else if (it->value.IsObject()) {
            continue;  // groups are documentation only
        } else {
            v.items.push_back(ScalarText(it->value));
        }
        merged[it->name.GetString()] = std::move(v);
    }
    values = std::move(merged);
    return true;
}

void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    s.loaded = true;
    std::string err;
    if (!MergeInto(s.values, kDefaultSettingsJson, &err))
        engine::Debug::LogError("built-in settings are malformed: " + err);
    if (const char* env = std::getenv("MRV_SETTINGS"); env && *env) {
        std::ifstream in(env, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in || !MergeInto(s.values, ss.str(), &err))
            engine::Debug::LogError(std::string("settings file ") + env + " not used: " + (in ? err : "unreadable"));
    }
}

const Value* Find(Store& s, std::string_view key) {
    EnsureLoaded(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

}  // namespace

void BuildSettings::Reset() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.loaded = false;
    EnsureLoaded(s);
}

bool BuildSettings::MergeJson(std::string_view json, std::string* error) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return MergeInto(s.values, json, error);
}

bool BuildSettings::MergeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("settings file not readable: " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!MergeJson(ss.str(), &err)) {
        engine::Debug::LogError("settings file " + path + " not used: " + err);
        return false;
    }
    return true;
}

std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    if (!v || v->items.empty()) return std::string(fallback);
    return v->items.front();
}

long long BuildSettings::GetInt(std::string_view key, long long fallback) {
    std::string t = GetString(key);
    if (t.empty()) return fallback;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    return end && *end == '\0' ? v : fallback;
}

bool BuildSettings::GetBool(std::string_view key, bool fallback) {
    std::string t = GetString(key);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return fallback;
}

std::vector<std::string> BuildSettings::GetStringList(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    return v ? v->items : std::vector<std::string>{};
}

std::vector<long long> BuildSettings::GetIntList(std::string_view key) {
    std::vector<long long> out;
    for (const auto& t : GetStringList(key)) out.push_back(std::strtoll(t.c_str(), nullptr, 10));
    return out;
}

bool BuildSettings::Has(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return Find(s, key) != nullptr;
}

void BuildSettings::Set(std::string_view key, std::string_view value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    Value v;
    v.items.emplace_back(value);
    s.values[std::string(key)] = std::move(v);
}

}  // namespace mrv
