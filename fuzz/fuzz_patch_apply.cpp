// The patch applier and the compressed-body decoder on arbitrary frames: input is a 2-byte little-endian
// base length, the base, then the frame. Whatever the frame, the output never passes the limit and the
// decoder reports failure rather than crashing.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "util/zstd_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t baseLen = std::min<size_t>(size - 2, data[0] | (size_t{data[1]} << 8));
    std::span<const uint8_t> base(data + 2, baseLen);
    std::span<const uint8_t> frame(data + 2 + baseLen, size - 2 - baseLen);
    constexpr uint64_t kLimit = 1 << 16;
    uint64_t seen = 0;
    auto out = [&](const uint8_t*, size_t n) {
        seen += n;
        return true;
    };
    mrv::zstd::ApplyPatch(base, frame, kLimit, out);
    if (seen > kLimit) std::abort();
    // The same frame as a compressed body, fed in uneven pieces.
    seen = 0;
    mrv::zstd::Decoder d(kLimit);
    for (size_t at = 0, step = 1; at < frame.size(); at += step, step = step * 3 + 1)
        if (!d.Feed(frame.data() + at, std::min(step, frame.size() - at), out)) break;
    d.Finish();
    if (seen > kLimit || d.produced() != seen) std::abort();
    return 0;
}
