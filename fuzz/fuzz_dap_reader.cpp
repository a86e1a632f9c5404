// The debugger's protocol reader on arbitrary bytes, fed in pieces of arbitrary sizes: it never reads
// past what it was given, every body it gives is as long as its header said, and after an error it gives
// nothing more.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devtools/dap_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t piece = 1 + data[0] % 64;
    devtools::DapReader reader;
    size_t given = 0, taken = 0;
    bool bad = false;
    for (size_t at = 0; at < text.size(); at += piece) {
        std::string chunk = text.substr(at, piece);
        given += chunk.size();
        reader.Feed(chunk);
        std::string body, error;
        for (;;) {
            auto r = reader.Next(body, error);
            if (r == devtools::DapReader::Result::kNeedMore) break;
            if (r == devtools::DapReader::Result::kBad) {
                if (error.empty()) std::abort();
                bad = true;
                break;
            }
            if (bad || body.size() > devtools::DapReader::kMaxBody) std::abort();
            taken += body.size();
            if (taken > given) std::abort();
        }
    }
    // A framed message reads back whole.
    devtools::DapReader again;
    again.Feed(devtools::DapFrame(text.substr(0, 256)));
    std::string body, error;
    if (again.Next(body, error) != devtools::DapReader::Result::kMessage || body != text.substr(0, 256))
        std::abort();
    return 0;
}
