// The JSON reader on arbitrary text: it fails cleanly or gives a value that writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "driver/report_trim.h"
#include "util/qvmod_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    mrv::JsonDocument doc = QvModJSON::jsonDecode(text);
    if (!QvModJSON::lastDecodeSuccessful()) {
        const int32_t at = QvModJSON::getLastErrorIndex();
        if (at < 0 || static_cast<size_t>(at) > text.size()) std::abort();
        if (QvModJSON::getLastErrorSnippet().size() > 21) std::abort();
        return 0;
    }
    const mrv::JsonValue v = doc.ToValue();
    // Lookups find what the members hold.
    if (mrv::JsonNode root = doc.Root(); root.IsObject())
        for (size_t i = 0; i < root.Size(); ++i)
            if (!root.Find(root.Key(i)).Found()) std::abort();
    auto encoded = QvModJSON::jsonEncode(v);
    if (!encoded) std::abort();  // everything read can be written
    mrv::JsonValue again = QvModJSON::jsonDecode(*encoded);
    if (!QvModJSON::lastDecodeSuccessful() || !(again == v)) std::abort();
    return 0;
}
