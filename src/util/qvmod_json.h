#pragma once
// A small JSON (RFC 8259) reader and writer on the untyped values of util/json_value.h. The reader keeps
// the position of its last failure (per thread) so a caller can show the failing part of the text.
// Numbers are read and written in the invariant form ("1.5", never "1,5"), whatever the locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json_document.h"
#include "util/json_value.h"

class QvModJSON {
  public:
    static constexpr int32_t TOKEN_NONE = 0;
    static constexpr int32_t TOKEN_CURLY_OPEN = 1;
    static constexpr int32_t TOKEN_CURLY_CLOSE = 2;
    static constexpr int32_t TOKEN_SQUARED_OPEN = 3;
    static constexpr int32_t TOKEN_SQUARED_CLOSE = 4;
    static constexpr int32_t TOKEN_COLON = 5;
    static constexpr int32_t TOKEN_COMMA = 6;
    static constexpr int32_t TOKEN_STRING = 7;
    static constexpr int32_t TOKEN_NUMBER = 8;
    static constexpr int32_t TOKEN_TRUE = 9;
    static constexpr int32_t TOKEN_FALSE = 10;
    static constexpr int32_t TOKEN_NULL = 11;
    static constexpr int32_t BUILDER_CAPACITY = 2000;
    // Arrays and objects nest at most this deep, in reading and in writing.
    static constexpr int32_t MAX_DEPTH = 512;

    // Parses one value from the start of `json` (text after it is ignored) into a document of its own. On
    // failure returns a null document and sets the last error index to the offset where parsing failed;
    // on success sets it to -1.
    static mrv::JsonDocument jsonDecode(std::string_view json);
    // A null text: returns null and changes nothing.
    static mrv::JsonDocument jsonDecode(std::nullptr_t);
    // nullopt when a value cannot be written (a number that is not finite, nesting beyond MAX_DEPTH).
    static std::optional<std::string> jsonEncode(const mrv::JsonValue& json);
    static std::optional<std::string> jsonEncode(const mrv::JsonObject& json);
    static std::optional<std::string> jsonEncode(const mrv::JsonArray& json);

    static bool lastDecodeSuccessful();
    static int32_t getLastErrorIndex();
    // "" after a success; else the text from lastErrorIndex - 5 to lastErrorIndex + 15 (both included),
    // clipped to the text.
    static std::string getLastErrorSnippet();
};
