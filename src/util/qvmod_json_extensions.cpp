#include "util/qvmod_json_extensions.h"

#include "util/qvmod_json.h"

std::optional<std::string> QvModJSONExtensions::toJson(const mrv::JsonObject& table) {
    return QvModJSON::jsonEncode(table);
}

std::optional<std::string> QvModJSONExtensions::toJson(const mrv::JsonArray& list) {
    return QvModJSON::jsonEncode(list);
}

std::optional<mrv::JsonArray> QvModJSONExtensions::arrayListFromJson(std::string_view json) {
    mrv::JsonValue v = QvModJSON::jsonDecode(json);
    if (auto* a = v.AsArray()) return std::move(*a);
    return std::nullopt;
}

std::optional<mrv::JsonObject> QvModJSONExtensions::hashtableFromJson(std::string_view json) {
    mrv::JsonValue v = QvModJSON::jsonDecode(json);
    if (auto* o = v.AsObject()) return std::move(*o);
    return std::nullopt;
}
