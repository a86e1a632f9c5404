/*
 * Collects form fields and turns them into a POST body with a matching content type. Fields are
 * kept in the order added, and adding binary data switches the whole form to multipart for good.
 * The body and the content type are computed anew on each call, so take both from the same form
 * with no field added in between, or their boundaries may differ.
 */
#include "engine/web/web_form.h"

#include <algorithm>

namespace engine {

std::string FormEscape(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Read as unsigned so that bytes above 127 give a valid index into kHex: 0xC3 becomes "%C3".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void WebForm::AddField(const std::string& name, const std::string& value) {
    fields_.push_back({name, std::vector<uint8_t>(value.begin(), value.end()), {}, {}, false});
}

void WebForm::AddBinaryData(const std::string& name, std::vector<uint8_t> data, std::string fileName,
                            std::string mimeType) {
    // A field "pic" without a file name is sent as "pic.dat".
    if (fileName.empty()) fileName = name + ".dat";
    if (mimeType.empty()) mimeType = "application/octet-stream";
    fields_.push_back({name, std::move(data), std::move(fileName), std::move(mimeType), true});
    multipart_ = true;
}

std::string WebForm::Boundary() const {
    static constexpr std::string_view kBase = "mrvFormBoundary7d3a9c41e0b2";
    auto inside = [this](const std::string& b) {
        for (const Field& f : fields_)
            if (std::search(f.value.begin(), f.value.end(), b.begin(), b.end()) != f.value.end()) return true;
        return false;
    };
    std::string b(kBase);
    // Tries the base, then "-1", "-2" and so on. It ends because the fields hold finitely many
    // bytes and so cannot contain every number.
    for (int n = 1; inside(b); ++n) b = std::string(kBase) + "-" + std::to_string(n);
    return b;
}

std::string WebForm::contentType() const {
    return multipart_ ? "multipart/form-data; boundary=" + Boundary() : "application/x-www-form-urlencoded";
}

std::vector<uint8_t> WebForm::data() const {
    std::string out;
    if (!multipart_) {
        for (const Field& f : fields_) {
            // Each pair holds at least "=", so `out` is empty only before the first one.
            if (!out.empty()) out += '&';
            out += FormEscape(f.name) + "=" + FormEscape(std::string(f.value.begin(), f.value.end()));
        }
        return std::vector<uint8_t>(out.begin(), out.end());
    }
    // Names and file names go inside quotes: quotes and line breaks in them would end the header early.
    auto quoted = [](const std::string& s) {
        std::string q;
        for (char c : s) q += (c == '"' || c == '\r' || c == '\n') ? '_' : c;
        return q;
    };
    const std::string boundary = Boundary();
    for (const Field& f : fields_) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(f.name) + "\"";
        if (f.binary) out += "; filename=\"" + quoted(f.fileName) + "\"\r\nContent-Type: " + f.mimeType;
        // The blank line ends the part's headers; the value follows as raw bytes, unescaped.
        out += "\r\n\r\n";
        out.append(f.value.begin(), f.value.end());
        out += "\r\n";
    }
    // The two extra dashes mark the end of the form, which a form without fields would get too.
    out += "--" + boundary + "--\r\n";
    return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace engine
