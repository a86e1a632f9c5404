#pragma once
// A decoded JSON document: every node, key and string of one decode lives in one arena owned by the
// document; objects are flat arrays of (key, value) members sorted by key (a repeated key keeps its last
// value, as in JsonObject), arrays flat arrays of values. Read through JsonNode views, which stay valid as
// long as the document does; ToValue() gives the plain value of util/json_value.h.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "util/json_value.h"

namespace mrv {

class JsonDocument;

namespace json_detail {
enum class Kind : uint8_t { Null, False, True, Number, String, Array, Object };
struct Member;
struct Node {
    Kind kind = Kind::Null;
    uint32_t size = 0;  // string length, element or member count
    union {
        double number;
        const char* chars;
        const Node* elements;
        const Member* members;
    };
    Node() : number(0) {}
};
struct Member {
    const char* key;
    uint32_t keyLength;
    Node value;
};
}  // namespace json_detail

class JsonNode {
  public:
    JsonNode() = default;
    explicit JsonNode(const json_detail::Node* n) : n_(n) {}

    bool IsNull() const { return !n_ || n_->kind == json_detail::Kind::Null; }
    bool IsBool() const {
        return n_ && (n_->kind == json_detail::Kind::True || n_->kind == json_detail::Kind::False);
    }
    bool IsNumber() const { return n_ && n_->kind == json_detail::Kind::Number; }
    bool IsString() const { return n_ && n_->kind == json_detail::Kind::String; }
    bool IsArray() const { return n_ && n_->kind == json_detail::Kind::Array; }
    bool IsObject() const { return n_ && n_->kind == json_detail::Kind::Object; }

    bool Bool() const { return n_ && n_->kind == json_detail::Kind::True; }
    double Number() const { return IsNumber() ? n_->number : 0.0; }
    std::string_view String() const {
        return IsString() ? std::string_view(n_->chars, n_->size) : std::string_view();
    }
    // Elements of an array or members of an object (0 for anything else).
    size_t Size() const { return IsArray() || IsObject() ? n_->size : 0; }
    // Element i of an array, or the value of member i of an object (in key order).
    JsonNode operator[](size_t i) const;
    // The key of member i of an object.
    std::string_view Key(size_t i) const;
    // The value under `key` of an object; a null view (IsNull, and !Found) when there is none.
    JsonNode Find(std::string_view key) const;
    bool Found() const { return n_ != nullptr; }

    JsonValue ToValue() const;

  private:
    const json_detail::Node* n_ = nullptr;
};

class JsonDocument {
  public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    JsonNode Root() const { return JsonNode(&root_); }
    bool IsNull() const { return Root().IsNull(); }
    JsonValue ToValue() const { return Root().ToValue(); }
    // The plain value (a copy), for callers that keep or change it.
    operator JsonValue() const { return ToValue(); }
    // Bytes held by the document's arena.
    size_t MemoryUse() const;

    // Parsing (json_document.cpp): fills the document from `text`; false with the failing offset.
    bool Parse(std::string_view text, size_t& errorAt, int maxDepth);

  private:
    struct Arena;
    std::unique_ptr<Arena> arena_;
    json_detail::Node root_;
};

}  // namespace mrv
