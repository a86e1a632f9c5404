#pragma once
// zstd frames for content updates: whole files compressed, and patches (a new file compressed with the old
// one as its reference prefix, long matching). Decoding is bounded: never more output than the caller
// allows, and a window no larger than the sizes involved need.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct ZSTD_DCtx_s;  // zstd's decoder context

namespace mrv::zstd {

// The window (log2 of bytes) that covers `bytes`: what the encoder uses and the most the decoder accepts.
int WindowLogFor(uint64_t bytes);

// One frame holding `data`; empty only when zstd fails (`error` says why).
std::vector<uint8_t> Compress(std::span<const uint8_t> data, int level, std::string* error = nullptr);
// One frame holding `target`, made against `base` as its reference prefix.
std::vector<uint8_t> MakePatch(std::span<const uint8_t> base, std::span<const uint8_t> target, int level,
                               std::string* error = nullptr);

// Streaming decoder of one frame, optionally against a reference prefix (which must outlive it).
class Decoder {
  public:
    // Receives decoded bytes; false stops the decoding (a failed write).
    using Out = std::function<bool(const uint8_t* p, size_t n)>;

    explicit Decoder(uint64_t maxOut, std::span<const uint8_t> prefix = {});
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes `n` more bytes of input. False, with error(), for a damaged frame, data after the frame,
    // output beyond maxOut, or when `out` refuses.
    bool Feed(const uint8_t* p, size_t n, const Out& out);
    // True when the input ended exactly at the frame's end.
    bool Finish();
    const std::string& error() const { return error_; }
    uint64_t produced() const { return produced_; }

  private:
    bool Fail(std::string why);

    ZSTD_DCtx_s* ctx_ = nullptr;
    uint64_t maxOut_;
    uint64_t produced_ = 0;
    bool ended_ = false;  // the frame is complete
    bool failed_ = false;
    std::string error_;
    std::vector<uint8_t> buf_;
};

// The whole of `patch` applied to `base`, its output handed to `out`: false (with the reason) on any
// failure, output past `maxOut` among them.
bool ApplyPatch(std::span<const uint8_t> base, std::span<const uint8_t> patch, uint64_t maxOut,
                const Decoder::Out& out, std::string* error = nullptr);

}  // namespace mrv::zstd
