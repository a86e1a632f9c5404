#pragma once
// Cutting a received byte stream into frames: 6-byte big-endian header (id, body length, compress flag,
// checksum) and a body, zlib-compressed when the flag is 1. Socket-free so it can be fed any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net_types.h"
#include "net/receive_batch.h"

namespace mrv {

constexpr int32_t kFrameHeaderSize = 6;
constexpr int32_t kHeartbeatMsgId = 20001;  // the one id delivered with an empty body
constexpr size_t kDefaultMaxInflatedBody = 4u << 20;

// Why a stream cannot go on: a body that does not inflate, or inflates past the limit.
class FrameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Inflates a zlib stream by dropping its 2-byte header and inflating the rest as raw deflate data (the
// trailer is not checked). Output is bounded by `maxOut`. Returns false with `error` set on failure.
bool InflateBody(const uint8_t* data, size_t len, size_t maxOut, std::vector<uint8_t>& out,
                 std::string& error);

// Cuts every complete frame out of buf[0, held): appends the frames to `out` in order, then moves the
// incomplete rest to the front of `buf` and updates `held`. A frame whose body cannot be inflated within
// `maxInflated` throws FrameError; frames before it are already in `out`.
void CutFrames(uint8_t* buf, int32_t& held, size_t maxInflated, Networks::ReceiveBatch& out);
// The same, each frame as a message whose body is a pooled array.
void CutFrames(uint8_t* buf, int32_t& held, size_t maxInflated, std::vector<Networks::Message>& out);

// Writes a frame header (big-endian id and length, compress flag, checksum) at `dst`.
void WriteFrameHeader(uint8_t* dst, uint16_t msgId, uint16_t length, uint8_t compress, uint8_t checksum = 0);

}  // namespace mrv

namespace mrv {

// A whole frame: header + body; with `compress` the body is zlib-compressed and the flag set to 1.
std::vector<uint8_t> BuildFrame(uint16_t msgId, const uint8_t* body, size_t length, bool compress = false);
inline std::vector<uint8_t> BuildFrame(uint16_t msgId, const std::string& body, bool compress = false) {
    return BuildFrame(msgId, reinterpret_cast<const uint8_t*>(body.data()), body.size(), compress);
}

}  // namespace mrv
