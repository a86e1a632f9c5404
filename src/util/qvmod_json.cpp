// QvModJSON's decode and error state; the reader is JsonDocument's, the writer in qvmod_json_writer.cpp.
#include "util/qvmod_json.h"

#include <algorithm>
#include <climits>

namespace {

// Per thread, so readers on worker threads do not race on the last error.
thread_local int32_t t_lastErrorIndex = -1;
thread_local std::string t_lastDecode;  // kept only after a failure: the snippet is all it serves

}  // namespace

mrv::JsonDocument QvModJSON::jsonDecode(std::string_view json) {
    mrv::JsonDocument doc;
    size_t errorAt = 0;
    if (doc.Parse(json, errorAt, MAX_DEPTH)) {
        t_lastErrorIndex = -1;
        t_lastDecode.clear();
        return doc;
    }
    t_lastErrorIndex = static_cast<int32_t>(std::min<size_t>(errorAt, INT32_MAX));
    t_lastDecode.assign(json);
    return {};
}

mrv::JsonDocument QvModJSON::jsonDecode(std::nullptr_t) {
    t_lastDecode.clear();
    return {};
}

bool QvModJSON::lastDecodeSuccessful() {
    return t_lastErrorIndex == -1;
}

int32_t QvModJSON::getLastErrorIndex() {
    return t_lastErrorIndex;
}

std::string QvModJSON::getLastErrorSnippet() {
    if (t_lastErrorIndex == -1) return {};
    const long long len = static_cast<long long>(t_lastDecode.size());
    const long long from = std::max<long long>(0, t_lastErrorIndex - 5);
    const long long to = std::min<long long>(t_lastErrorIndex + 15LL, len - 1);
    if (to < from) return {};
    return t_lastDecode.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
}
