#pragma once
// One-call conversions between containers and JSON text.
#include <optional>
#include <string>
#include <string_view>

#include "util/json_value.h"

class QvModJSONExtensions {
  public:
    static std::optional<std::string> toJson(const mrv::JsonObject& table);
    static std::optional<std::string> toJson(const mrv::JsonArray& list);
    // nullopt when the text does not decode, or decodes to another kind of value.
    static std::optional<mrv::JsonArray> arrayListFromJson(std::string_view json);
    static std::optional<mrv::JsonObject> hashtableFromJson(std::string_view json);
};
