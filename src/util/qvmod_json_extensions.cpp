#include "util/qvmod_json_extensions.h"

#include "util/qvmod_json.h"

std::optional<std::string> QvModJSONExtensions::toJson(const mrv::JsonObject& table) {
    return QvModJSON::jsonEncode(table);
}

std::optional<std::string> QvModJSONExtensions::toJson(const mrv::JsonArray& list) {
    return QvModJSON::jsonEncode(list);
}

std::optional<mrv::JsonArray> QvModJSONExtensions::arrayListFromJson(std::string_view json) {
    mrv::JsonDocument doc = QvModJSON::jsonDecode(json);
    if (!doc.Root().IsArray()) return std::nullopt;
    mrv::JsonValue v = doc.ToValue();
    return std::move(*v.AsArray());
}

std::optional<mrv::JsonObject> QvModJSONExtensions::hashtableFromJson(std::string_view json) {
    mrv::JsonDocument doc = QvModJSON::jsonDecode(json);
    if (!doc.Root().IsObject()) return std::nullopt;
    mrv::JsonValue v = doc.ToValue();
    return std::move(*v.AsObject());
}
