// The reader of QvModJSON and its error state; the writer is in qvmod_json_writer.cpp.
#include "util/qvmod_json.h"
#include "core/utf8.h"
#include "util/decimal_text.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>

namespace {

// Per thread, so readers on worker threads do not race on the last error.
thread_local int32_t t_lastErrorIndex = -1;
thread_local std::string t_lastDecode;  // kept only after a failure: the snippet is all it serves


int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

class Reader {
public:
    Reader(std::string_view text) : s_(text.data()), n_(text.size()) {}

    bool Parse(mrv::JsonValue& out) { return ParseValue(out, 0); }
    size_t ErrorAt() const { return error_; }

private:
    bool Fail(size_t at) {
        error_ = at;
        return false;
    }

    void SkipWhitespace() {
        while (i_ < n_) {
            char c = s_[i_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++i_;
        }
    }

    bool MatchWord(const char* word, size_t len) {
        if (n_ - i_ < len || std::memcmp(s_ + i_, word, len) != 0) return false;
        i_ += len;
        return true;
    }

    bool ParseValue(mrv::JsonValue& out, int depth) {
        SkipWhitespace();
        if (i_ >= n_) return Fail(n_);
        const char c = s_[i_];
        switch (c) {
            case '{': return ParseObject(out, depth + 1);
            case '[': return ParseArray(out, depth + 1);
            case '"': {
                std::string str;
                if (!ParseString(str)) return false;
                out.value = std::move(str);
                return true;
            }
            case 't':
                if (!MatchWord("true", 4)) return Fail(i_);
                out.value = true;
                return true;
            case 'f':
                if (!MatchWord("false", 5)) return Fail(i_);
                out.value = false;
                return true;
            case 'n':
                if (!MatchWord("null", 4)) return Fail(i_);
                out.value = nullptr;
                return true;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
                return Fail(i_);
        }
    }

    bool ParseObject(mrv::JsonValue& out, int depth) {
        if (depth > QvModJSON::MAX_DEPTH) return Fail(i_);
        ++i_;  // '{'
        mrv::JsonObject obj;
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == '}') {
            ++i_;
            out.value = std::move(obj);
            return true;
        }
        std::string key;
        for (;;) {
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] != '"') return Fail(i_);
            key.clear();
            if (!ParseString(key)) return false;
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] != ':') return Fail(i_);
            ++i_;
            // A repeated key keeps its last value.
            auto [it, inserted] = obj.try_emplace(key);
            if (!inserted) it->second = mrv::JsonValue();
            if (!ParseValue(it->second, depth)) return false;
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') {
                ++i_;
                out.value = std::move(obj);
                return true;
            }
            return Fail(i_);
        }
    }

    bool ParseArray(mrv::JsonValue& out, int depth) {
        if (depth > QvModJSON::MAX_DEPTH) return Fail(i_);
        ++i_;  // '['
        mrv::JsonArray arr;
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == ']') {
            ++i_;
            out.value = std::move(arr);
            return true;
        }
        // Elements gather on a scratch stack shared by all levels, so each array is allocated once at
        // its final size.
        const size_t base = scratch_.size();
        for (;;) {
            mrv::JsonValue element;
            if (!ParseValue(element, depth)) return false;
            scratch_.push_back(std::move(element));
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                ++i_;
                arr.assign(std::make_move_iterator(scratch_.begin() + static_cast<std::ptrdiff_t>(base)),
                           std::make_move_iterator(scratch_.end()));
                scratch_.resize(base);
                out.value = std::move(arr);
                return true;
            }
            return Fail(i_);
        }
    }

    // At the opening quote; leaves i_ after the closing one.
    bool ParseString(std::string& out) {
        ++i_;
        for (;;) {
            // Copy the plain run in one go.
            size_t start = i_;
            bool wide = false;
            while (i_ < n_) {
                const auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20) break;
                wide |= c >= 0x80;
                ++i_;
            }
            // Malformed UTF-8 reads as U+FFFD, as it would once the bytes were decoded to text.
            if (wide) {
                mrv::AppendValidUtf8(out, std::string_view(s_ + start, i_ - start));
            } else {
                out.append(s_ + start, i_ - start);
            }
            if (i_ >= n_) return Fail(n_);
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c != '\\') return Fail(i_);  // a raw control character
            const size_t escape = i_++;
            if (i_ >= n_) return Fail(n_);
            switch (s_[i_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!ReadHex4(cp)) return Fail(escape);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        // A high surrogate pairs with a following "\uDC00".."\uDFFF".
                        uint32_t lo = 0;
                        size_t save = i_;
                        if (n_ - i_ >= 6 && s_[i_] == '\\' && s_[i_ + 1] == 'u' && (i_ += 2, ReadHex4(lo)) &&
                            lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            i_ = save;
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone low surrogate has no UTF-8 form
                    }
                    mrv::AppendUtf8(out, cp);
                    break;
                }
                default: return Fail(escape);
            }
        }
    }

    bool ReadHex4(uint32_t& cp) {
        if (n_ - i_ < 4) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            int d = HexDigit(s_[i_ + k]);
            if (d < 0) return false;
            cp = (cp << 4) | uint32_t(d);
        }
        i_ += 4;
        return true;
    }

    // The longest run of number characters, converted as a whole.
    bool ParseNumber(mrv::JsonValue& out) {
        const size_t start = i_;
        while (i_ < n_ && IsNumberChar(s_[i_])) ++i_;
        const char* first = s_ + start;
        const char* last = s_ + i_;
        // Short integers (the common case) are exact in a double: no general conversion needed.
        if (const bool neg = *first == '-'; last - first - neg > 0 && last - first - neg <= 15) {
            const char* p = first + neg;
            long long v = 0;
            while (p < last && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
            if (p == last) {
                out.value = neg ? (v == 0 ? -0.0 : -static_cast<double>(v)) : static_cast<double>(v);
                return true;
            }
        }
        // A tiny magnitude reads as zero; a huge one (no JSON number is infinite) is refused.
        std::optional<double> d = mrv::ParseDecimalText(std::string_view(first, size_t(last - first)));
        if (!d || !std::isfinite(*d)) return Fail(start);
        out.value = *d;
        return true;
    }

    const char* s_;
    size_t n_;
    size_t i_ = 0;
    size_t error_ = 0;
    std::vector<mrv::JsonValue> scratch_;
};

}  // namespace

mrv::JsonValue QvModJSON::jsonDecode(std::string_view json) {
    Reader reader(json);
    mrv::JsonValue value;
    if (reader.Parse(value)) {
        t_lastErrorIndex = -1;
        t_lastDecode.clear();
        return value;
    }
    t_lastErrorIndex = static_cast<int32_t>(std::min<size_t>(reader.ErrorAt(), INT32_MAX));
    t_lastDecode.assign(json);
    return {};
}

mrv::JsonValue QvModJSON::jsonDecode(std::nullptr_t) {
    t_lastDecode.clear();
    return {};
}

bool QvModJSON::lastDecodeSuccessful() { return t_lastErrorIndex == -1; }

int32_t QvModJSON::getLastErrorIndex() { return t_lastErrorIndex; }

std::string QvModJSON::getLastErrorSnippet() {
    if (t_lastErrorIndex == -1) return {};
    const long long len = static_cast<long long>(t_lastDecode.size());
    const long long from = std::max<long long>(0, t_lastErrorIndex - 5);
    const long long to = std::min<long long>(t_lastErrorIndex + 15LL, len - 1);
    if (to < from) return {};
    return t_lastDecode.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
}
