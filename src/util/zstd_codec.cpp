#include "util/zstd_codec.h"

#include <zstd.h>

#include <algorithm>

namespace mrv::zstd {

namespace {

// Output is handed on in pieces of this size.
constexpr size_t kOutChunk = size_t{256} * 1024;

bool Check(size_t rc, std::string* error) {
    if (!ZSTD_isError(rc)) return true;
    if (error) *error = ZSTD_getErrorName(rc);
    return false;
}

std::vector<uint8_t> Encode(std::span<const uint8_t> prefix, std::span<const uint8_t> data, int level,
                            std::string* error) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    if (!c) {
        if (error) *error = "out of memory";
        return {};
    }
    std::vector<uint8_t> out(ZSTD_compressBound(data.size()));
    const int window = WindowLogFor(prefix.size() + data.size());
    bool ok = Check(ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level), error) &&
              Check(ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, window), error) &&
              Check(ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 0), error);
    if (ok && !prefix.empty())
        ok = Check(ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1), error) &&
             Check(ZSTD_CCtx_refPrefix(c, prefix.data(), prefix.size()), error);
    size_t n = 0;
    if (ok) {
        n = ZSTD_compress2(c, out.data(), out.size(), data.data(), data.size());
        ok = Check(n, error);
    }
    ZSTD_freeCCtx(c);
    if (!ok) return {};
    out.resize(n);
    return out;
}

}  // namespace

int WindowLogFor(uint64_t bytes) {
    int log = 10;  // the smallest window zstd has
    while (log < 30 && (uint64_t{1} << log) < bytes) ++log;
    return log;
}

std::vector<uint8_t> Compress(std::span<const uint8_t> data, int level, std::string* error) {
    return Encode({}, data, level, error);
}

std::vector<uint8_t> MakePatch(std::span<const uint8_t> base, std::span<const uint8_t> target, int level,
                               std::string* error) {
    return Encode(base, target, level, error);
}

Decoder::Decoder(uint64_t maxOut, std::span<const uint8_t> prefix) : maxOut_(maxOut) {
    ctx_ = ZSTD_createDCtx();
    if (!ctx_) {
        Fail("out of memory");
        return;
    }
    // A frame asking for a larger window than the sizes need is refused, so a hostile one cannot make the
    // decoder take more memory than the file it claims to be.
    std::string why;
    if (!Check(ZSTD_DCtx_setParameter(ctx_, ZSTD_d_windowLogMax, WindowLogFor(prefix.size() + maxOut)),
               &why) ||
        (!prefix.empty() && !Check(ZSTD_DCtx_refPrefix(ctx_, prefix.data(), prefix.size()), &why)))
        Fail(why);
    buf_.resize(static_cast<size_t>(std::min<uint64_t>(kOutChunk, std::max<uint64_t>(maxOut, 1) + 1)));
}

Decoder::~Decoder() {
    if (ctx_) ZSTD_freeDCtx(ctx_);
}

bool Decoder::Fail(std::string why) {
    if (!failed_) error_ = std::move(why);
    failed_ = true;
    return false;
}

bool Decoder::Feed(const uint8_t* p, size_t n, const Out& out) {
    if (failed_) return false;
    if (n == 0) return true;
    if (ended_) return Fail("data after the end of the frame");
    ZSTD_inBuffer in{p, n, 0};
    for (;;) {
        ZSTD_outBuffer o{buf_.data(), buf_.size(), 0};
        size_t rc = ZSTD_decompressStream(ctx_, &o, &in);
        if (ZSTD_isError(rc)) return Fail(ZSTD_getErrorName(rc));
        if (o.pos > 0) {
            if (produced_ + o.pos > maxOut_)
                return Fail("decodes past the " + std::to_string(maxOut_) + " bytes listed");
            produced_ += o.pos;
            if (!out(buf_.data(), o.pos)) return Fail("the output could not be written");
        }
        if (rc == 0) {
            ended_ = true;
            return in.pos == in.size ? true : Fail("data after the end of the frame");
        }
        // All input taken and nothing left to flush (the output buffer was not filled).
        if (in.pos == in.size && o.pos < o.size) return true;
    }
}

bool Decoder::Finish() {
    if (failed_) return false;
    if (!ended_) return Fail("the frame ends early");
    return true;
}

bool ApplyPatch(std::span<const uint8_t> base, std::span<const uint8_t> patch, uint64_t maxOut,
                const Decoder::Out& out, std::string* error) {
    Decoder d(maxOut, base);
    bool ok = d.Feed(patch.data(), patch.size(), out) && d.Finish();
    if (!ok && error) *error = d.error();
    return ok;
}

}  // namespace mrv::zstd
