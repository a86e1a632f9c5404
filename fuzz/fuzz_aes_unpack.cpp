// Unpacking of outside bytes: GZip inflate (bounded), Base64 + inflate, AES decryption and the bundle
// unscrambler. Each either succeeds or throws its error; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/build_settings.h"
#include "driver/report_trim.h"
#include "util/aes_util.h"
#include "util/pack_tool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static const bool init = [] {
        mrv::BuildSettings::Set("gzip_max_inflated_bytes", "1048576");
        return true;
    }();
    (void)init;
    const std::vector<uint8_t> bytes(data, data ? data + size : data);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
        PackTool::Decompress(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        PackTool::DecompressString(text);
    } catch (const std::runtime_error&) {
    }
    try {
        AESUtil::AESDecrypt(bytes, "fuzz-key");
    } catch (const std::exception&) {
    }
    try {
        AESUtil::AESDecrypt(text, "fuzz-key");
    } catch (const std::exception&) {
    }
    std::vector<uint8_t> copy = bytes;
    PackTool::SimpleEncrypt(copy, false);
    PackTool::SimpleEncrypt(copy, true);
    if (copy != bytes) std::abort();
    return 0;
}
