#pragma once
// The untyped value model of the JSON helper: null, bool, number (double), string (UTF-8), array (list of
// values) and object (string keys, one value per key, keys kept sorted). Plain data, freely copied.
#include <concepts>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace mrv {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

struct JsonValue {
    using Storage = std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject>;
    Storage value{nullptr};

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : value(b) {}
    JsonValue(double d) : value(d) {}
    template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>) JsonValue(T v) : value(static_cast<double>(v)) {}
    JsonValue(const char* s) : value(std::string(s)) {}
    JsonValue(std::string s) : value(std::move(s)) {}
    JsonValue(JsonArray a) : value(std::move(a)) {}
    JsonValue(JsonObject o) : value(std::move(o)) {}

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool IsBool() const { return std::holds_alternative<bool>(value); }
    bool IsNumber() const { return std::holds_alternative<double>(value); }
    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool IsArray() const { return std::holds_alternative<JsonArray>(value); }
    bool IsObject() const { return std::holds_alternative<JsonObject>(value); }

    // nullptr when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&value); }
    const double* AsNumber() const { return std::get_if<double>(&value); }
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const JsonArray* AsArray() const { return std::get_if<JsonArray>(&value); }
    const JsonObject* AsObject() const { return std::get_if<JsonObject>(&value); }
    JsonArray* AsArray() { return std::get_if<JsonArray>(&value); }
    JsonObject* AsObject() { return std::get_if<JsonObject>(&value); }
};

inline bool operator==(const JsonValue& a, const JsonValue& b) {
    return a.value == b.value;
}

}  // namespace mrv
