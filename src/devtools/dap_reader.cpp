/*
 * Splits a byte stream into messages framed by a Content-Length header, and builds such frames for
 * sending. Next looks for the blank line that ends the header, reads the length, and hands out the
 * body once it has fully arrived. Malformed or oversized input sets bad_, after which each call to
 * Next returns kBad.
 */
#include "devtools/dap_reader.h"

#include <cctype>

namespace devtools {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

DapReader::Result DapReader::Next(std::string& body, std::string& error) {
    if (bad_) {
        error = "the connection sent garbage before";
        return Result::kBad;
    }
    size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (buffer_.size() > kMaxHeader) {
            bad_ = true;
            error = "a header longer than " + std::to_string(kMaxHeader) + " bytes";
            return Result::kBad;
        }
        return Result::kNeedMore;
    }
    // Reached when an overlong header arrives together with its end, which the check above does
    // not cover.
    if (end > kMaxHeader) {
        bad_ = true;
        error = "a header longer than " + std::to_string(kMaxHeader) + " bytes";
        return Result::kBad;
    }
    std::string_view header(buffer_.data(), end);
    size_t length = 0;
    bool found = false;
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t eol = header.find("\r\n", pos);
        std::string_view line =
            header.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // The last header line has no line break of its own; size + 1 ends the loop after it.
        pos = eol == std::string_view::npos ? header.size() + 1 : eol + 2;
        if (!StartsWithNoCase(line, "Content-Length:")) continue;
        std::string_view v = line.substr(15);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        // At most nine digits keep the value below 1,000,000,000, so the sum cannot overflow.
        if (v.empty() || v.size() > 9) {
            bad_ = true;
            error = "a Content-Length that is no length";
            return Result::kBad;
        }
        // Starts afresh for each Content-Length line, so with several the last one counts.
        length = 0;
        for (char c : v) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                bad_ = true;
                error = "a Content-Length that is no length";
                return Result::kBad;
            }
            length = length * 10 + static_cast<size_t>(c - '0');
        }
        found = true;
    }
    if (!found) {
        bad_ = true;
        error = "a message without Content-Length";
        return Result::kBad;
    }
    if (length > kMaxBody) {
        bad_ = true;
        error =
            "a message of " + std::to_string(length) + " bytes (at most " + std::to_string(kMaxBody) + ")";
        return Result::kBad;
    }
    // Nothing is removed from the buffer yet; the next call parses the same header again.
    if (buffer_.size() - end - 4 < length) return Result::kNeedMore;
    body = buffer_.substr(end + 4, length);
    buffer_.erase(0, end + 4 + length);
    return Result::kMessage;
}

// The length counts bytes, not characters, so "é" in UTF-8 adds 2.
std::string DapFrame(std::string_view json) {
    return "Content-Length: " + std::to_string(json.size()) + "\r\n\r\n" + std::string(json);
}

}  // namespace devtools
