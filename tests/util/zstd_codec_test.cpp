// zstd frames for updates: round trips through the streaming decoder, patches, and the bounds a hostile
// frame meets (output past the listed size, a window larger than the sizes need, cut and trailing data).
#include "util/zstd_codec.h"

#include <zstd.h>

#include <string>
#include <vector>

namespace mrv::zstd {
namespace {

std::vector<uint8_t> Text(uint32_t seed, size_t size) {
    std::vector<uint8_t> out;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const char* word = (seed >> 16) % 3 ? "local value = " : "function end ";
        out.insert(out.end(), word, word + std::char_traits<char>::length(word));
        out.push_back(static_cast<uint8_t>('a' + (seed >> 8) % 26));
    }
    out.resize(size);
    return out;
}

// Decodes `frame` fed `step` bytes at a time.
bool Decode(const std::vector<uint8_t>& frame, uint64_t maxOut, std::vector<uint8_t>& out, std::string& why,
            size_t step, std::span<const uint8_t> prefix = {}) {
    Decoder d(maxOut, prefix);
    auto sink = [&](const uint8_t* p, size_t n) {
        out.insert(out.end(), p, p + n);
        return true;
    };
    for (size_t at = 0; at < frame.size(); at += step)
        if (!d.Feed(frame.data() + at, std::min(step, frame.size() - at), sink)) {
            why = d.error();
            return false;
        }
    if (!d.Finish()) {
        why = d.error();
        return false;
    }
    return true;
}

// A frame made with an explicit window (as a hostile server would choose it).
std::vector<uint8_t> FrameWithWindow(const std::vector<uint8_t>& data, int windowLog) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, windowLog);
    std::vector<uint8_t> out(ZSTD_compressBound(data.size()));
    size_t n = ZSTD_compress2(c, out.data(), out.size(), data.data(), data.size());
    ZSTD_freeCCtx(c);
    out.resize(n);
    return out;
}

TEST(ZstdCodec, RoundTripsWhateverTheInputPieces) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{70000}, size_t{1} << 20}) {
        auto data = Text(7, size);
        auto frame = Compress(data, 3);
        ASSERT_FALSE(frame.empty());
        for (size_t step : {size_t{1}, size_t{4096}, frame.size() + 1}) {
            if (step == 1 && size > 70000) continue;
            std::vector<uint8_t> out;
            std::string why;
            ASSERT_TRUE(Decode(frame, size, out, why, step)) << size << " by " << step << ": " << why;
            EXPECT_EQ(out, data);
        }
    }
}

TEST(ZstdCodec, PatchOfASmallEditIsTinyAndApplies) {
    auto base = Text(1, 1 << 20);
    auto now = base;
    now.insert(now.begin() + 500000, {'p', 'r', 'i', 'n', 't'});
    auto patch = MakePatch(base, now, 19);
    ASSERT_FALSE(patch.empty());
    EXPECT_LT(patch.size(), 200u);
    std::vector<uint8_t> out;
    std::string why;
    ASSERT_TRUE(ApplyPatch(
        base, patch, now.size(),
        [&](const uint8_t* p, size_t n) {
            out.insert(out.end(), p, p + n);
            return true;
        },
        &why))
        << why;
    EXPECT_EQ(out, now);
    // Against another base the frame decodes to something else or not at all: never to the new file.
    auto other = Text(2, 1 << 20);
    out.clear();
    bool ok = ApplyPatch(other, patch, now.size(), [&](const uint8_t* p, size_t n) {
        out.insert(out.end(), p, p + n);
        return true;
    });
    EXPECT_TRUE(!ok || out != now);
}

TEST(ZstdCodec, HostileFramesStopAtTheirBounds) {
    const std::vector<uint8_t> zeros(size_t{4} << 20, 0);
    const auto data = Text(3, 100000);
    const auto whole = Compress(data, 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        uint64_t maxOut;
        const char* error;
    } cases[] = {
        // A bomb within the window allowed: decoding stops once the listed size is passed.
        {"bomb", FrameWithWindow(zeros, 16), 50000, "decodes past the 50000 bytes listed"},
        // A frame that asks for a larger window than its listed size needs is refused before decoding.
        {"window", FrameWithWindow(zeros, 23), 50000, "Frame requires too much memory"},
        {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 100), 100000, "the frame ends early"},
        {"trailing",
         [&] {
             auto f = whole;
             f.push_back(0);
             return f;
         }(),
         100000, "data after the end of the frame"},
        {"not a frame", std::vector<uint8_t>(64, 'x'), 100000, "Unknown frame descriptor"},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> out;
        std::string why;
        EXPECT_FALSE(Decode(c.frame, c.maxOut, out, why, 65536)) << c.what;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.what << ": " << why;
        EXPECT_LE(out.size(), c.maxOut) << c.what;
    }
}

TEST(ZstdCodec, RefusedOutputStopsTheDecoding) {
    auto frame = Compress(Text(4, 300000), 3);
    Decoder d(300000);
    EXPECT_FALSE(d.Feed(frame.data(), frame.size(), [](const uint8_t*, size_t) { return false; }));
    EXPECT_EQ(d.error(), "the output could not be written");
}

}  // namespace
}  // namespace mrv::zstd
