/*
 * Keeps the settings as text in one process-wide map, each with its kind and origin, behind a
 * single mutex. The first access loads the built-in JSON and then the file named by MRV_SETTINGS;
 * later merges and Set replace single keys, and the typed getters convert the text when asked.
 * JSON input goes through MergeInto, which applies a document as a whole or not at all. The mutex
 * is not recursive, so the helpers that receive a Store expect the caller to hold it already.
 */
#include "core/build_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/base/debug.h"

namespace mrv {

// The extern is needed because a const object at namespace scope otherwise has internal linkage.
// The text must end in a null character, as its length is found from that.
extern const char* const kDefaultSettingsJson;

namespace {

enum class Kind { String, Bool, Integer, Real, List };

struct Value {
    std::vector<std::string> items;  // a scalar is a list of one
    bool isList = false;
    Kind kind = Kind::String;
    std::string source = "built-in";
};

struct Store {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

// Integers are tested before doubles so that they keep all their digits, and the unsigned test
// catches those above the signed range. Reals get the stream's default six significant digits:
// 0.1234567 becomes 0.123457. Null, objects and nested arrays give an empty text.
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

// A number's spelling decides its kind: 2 is Integer, 2.0 is Real. Null and objects fall through
// to String, so a strict merge has to rule them out itself.
Kind KindOf(const rapidjson::Value& v) {
    if (v.IsArray()) return Kind::List;
    if (v.IsBool()) return Kind::Bool;
    if (v.IsInt64() || v.IsUint64()) return Kind::Integer;
    if (v.IsNumber()) return Kind::Real;
    return Kind::String;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::String:
            return "a string";
        case Kind::Bool:
            return "true or false";
        case Kind::Integer:
            return "an integer";
        case Kind::Real:
            return "a number";
        case Kind::List:
            return "a list";
    }
    return "";
}

// strict: every key must be one of `values` with a value of the same kind (an integer passes for a real);
// a file that breaks that is refused whole, as a misspelt key would otherwise be ignored without a word.
bool MergeInto(std::map<std::string, Value, std::less<>>& values, std::string_view json, std::string* error,
               bool strict, const std::string& source) {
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
    // Changes go into a copy, so a bad key halfway through the document leaves the caller's map as
    // it was. When a key occurs twice, the later one wins.
    std::map<std::string, Value, std::less<>> merged = values;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key = it->name.GetString();
        if (!strict && it->value.IsObject()) continue;  // groups of the built-in file are documentation only
        if (strict) {
            auto known = values.find(key);
            if (known == values.end()) {
                if (error) *error = "unknown key \"" + key + "\"";
                return false;
            }
            Kind want = known->second.kind, got = KindOf(it->value);
            // Without the first two tests an object or null would pass for a string setting, since
            // KindOf reports both as String. List elements are not checked, just that the value is
            // a list.
            bool ok = !it->value.IsObject() && !it->value.IsNull() &&
                      (got == want || (want == Kind::Real && got == Kind::Integer));
            if (!ok) {
                if (error) *error = "\"" + key + "\" must be " + KindName(want);
                return false;
            }
        }
        Value v;
        v.kind = KindOf(it->value);
        v.source = source;
        if (it->value.IsArray()) {
            v.isList = true;
            for (const auto& e : it->value.GetArray()) v.items.push_back(ScalarText(e));
        } else {
            v.items.push_back(ScalarText(it->value));
        }
        merged[key] = std::move(v);
    }
    values = std::move(merged);
    return true;
}

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    // The input stream is tested, not ss: inserting an empty file sets the fail bit of ss. An
    // empty file therefore reads as empty text, and the JSON parser then rejects it.
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    // Set before loading, so a malformed source is reported once and not again on later reads.
    s.loaded = true;
    std::string err;
    if (!MergeInto(s.values, kDefaultSettingsJson, &err, false, "built-in"))
        engine::Debug::LogError("built-in settings are malformed: " + err);
    if (const char* env = std::getenv("MRV_SETTINGS"); env && *env) {
        std::string text;
        bool readable = ReadText(env, text);
        // Strict merging takes the known keys and kinds from the map, so the built-in settings
        // must be in place first. An unreadable file leaves err empty, hence the separate flag.
        if (!readable || !MergeInto(s.values, text, &err, true, std::string("MRV_SETTINGS=") + env))
            engine::Debug::LogError(std::string("settings file ") + env +
                                    " not used: " + (readable ? err : "unreadable"));
    }
}

// The pointer leads into the map: use it only under the lock, and not after a merge or reset.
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
    return MergeInto(s.values, json, error, false, "merged");
}

bool BuildSettings::MergeFile(const std::string& path, std::string* error) {
    std::string text, err;
    if (!ReadText(path, text)) {
        err = "cannot be read";
    } else {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        EnsureLoaded(s);
        if (MergeInto(s.values, text, &err, true, path)) return true;
    }
    // The mutex was released at the end of the block above, so a listener for this log message can
    // read settings without a deadlock.
    if (error)
        *error = err;
    else
        engine::Debug::LogError("settings file " + path + " not used: " + err);
    return false;
}

// Checks against a fresh copy of the built-in settings, not the live ones, so a key added by
// MergeJson or Set counts as unknown here.
bool BuildSettings::CheckFile(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadText(path, text)) {
        if (error) *error = "cannot be read";
        return false;
    }
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::map<std::string, Value, std::less<>> defaults;
    std::string err;
    MergeInto(defaults, kDefaultSettingsJson, &err, false, "built-in");
    return MergeInto(defaults, text, error, true, path);
}

std::vector<BuildSettings::Entry> BuildSettings::Effective() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    std::vector<Entry> out;
    for (const auto& kv : s.values) {
        const std::string& key = kv.first;
        const Value& v = kv.second;
        auto quoted = [&v](const std::string& t) {
            if (v.kind != Kind::String) return t;
            std::string q = "\"";
            for (char c : t) {
                if (c == '"' || c == '\\') q += '\\';
                q += c;
            }
            return q + "\"";
        };
        std::string text;
        if (v.isList) {
            text = "[";
            for (size_t i = 0; i < v.items.size(); ++i) text += (i ? ", " : "") + v.items[i];
            text += "]";
        } else {
            text = quoted(v.items.empty() ? std::string() : v.items.front());
        }
        out.push_back({key, text, v.source});
    }
    return out;
}

// Returns a copy because the stored text may change once the lock is released. A list gives its
// first element and an empty list the fallback, but a stored empty string is returned as it is.
std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    if (!v || v->items.empty()) return std::string(fallback);
    return v->items.front();
}

// The whole text must be a number: "12" gives 12, while "12ms" and "2.5" give the fallback. Values
// out of range are clamped by strtoll. GetString does the locking, so the mutex must not be held
// here.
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

// Text that is not a number becomes 0 instead of being dropped, so positions still match the list:
// "3", "x", "7" gives 3, 0, 7.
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
    auto old = s.values.find(key);
    // Keeping the old kind means that "8080" set on an integer key still prints without quotes and
    // still demands an integer in later strict merges. The text itself is not checked; new keys
    // and former lists become strings.
    if (old != s.values.end() && !old->second.isList) v.kind = old->second.kind;
    v.source = "set by the program";
    s.values[std::string(key)] = std::move(v);
}

}  // namespace mrv
