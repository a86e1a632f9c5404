/*
 * Both directions share PackTool::SimpleEncrypt and differ only in its flag: true scrambles, false
 * unscrambles.
 */
#include "assetbundles/bundle_scramble.h"

#include "util/pack_tool.h"

namespace mrv {
void UnscrambleBundleBytes(std::span<uint8_t> bytes) {
    PackTool::SimpleEncrypt(bytes, false);
}
void ScrambleBundleBytes(std::span<uint8_t> bytes) {
    PackTool::SimpleEncrypt(bytes, true);
}
}  // namespace mrv
