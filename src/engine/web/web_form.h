#pragma once
// Fields of an HTML form for a POST: text fields are sent URL-encoded; once a binary field is added the
// whole form is sent as multipart form data.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class WebForm {
  public:
    void AddField(const std::string& name, const std::string& value);
    void AddField(const std::string& name, int value) { AddField(name, std::to_string(value)); }
    void AddBinaryData(const std::string& name, std::vector<uint8_t> data, std::string fileName = {},
                       std::string mimeType = {});

    // The request body and its content type.
    std::vector<uint8_t> data() const;
    std::string contentType() const;
    std::map<std::string, std::string> headers() const { return {{"Content-Type", contentType()}}; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }

  private:
    struct Field {
        std::string name;
        std::vector<uint8_t> value;
        std::string fileName;
        std::string mimeType;
        bool binary = false;
    };
    // The multipart boundary: the base one, numbered on when a field's bytes contain it (a boundary
    // inside a part would cut it), so data() and contentType() agree without any state.
    std::string Boundary() const;
    std::vector<Field> fields_;
    bool multipart_ = false;
};

// RFC 3986 percent-encoding of everything but unreserved characters; spaces as "+" (form encoding).
std::string FormEscape(std::string_view s);

}  // namespace engine
