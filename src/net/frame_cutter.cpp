/*
 * Turns received bytes into messages and messages into frames. The first CutFrames walks the
 * buffer, inflates flagged bodies through InflateBody and fills a batch; the second runs it on a
 * per-thread batch and converts the result into messages with bodies of their own. The caller
 * keeps the buffer and held between calls, so a frame split over several reads is finished later.
 * BuildFrame does the reverse for sending.
 */
#include "net/frame_cutter.h"

#include <zlib.h>

#include <cstring>

#include "net/stream_buffer_pool.h"

using CustomDataStruct::StreamBufferPool;

namespace mrv {

bool InflateBody(const uint8_t* data, size_t len, size_t maxOut, std::vector<uint8_t>& out,
                 std::string& error) {
    out.clear();
    if (len < 2) {
        error = "Inflate failed: compressed body of " + std::to_string(len) + " bytes";
        return false;
    }
    z_stream zs{};
    // Negative window bits select raw deflate data, which is why the two header bytes are skipped
    // below.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
        error = "Inflate failed: cannot start inflater";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data + 2);
    zs.avail_in = static_cast<uInt>(len - 2);
    uint8_t chunk[16384];
    int rc = Z_OK;
    // Each pass yields at most one chunk. When the input runs out early, inflate reports
    // Z_BUF_ERROR, so truncated data ends the loop too.
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        size_t got = sizeof chunk - zs.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the deflate data did.
            error = rc == Z_BUF_ERROR ? std::string("Inflate failed: truncated compressed body")
                                      : "Inflate failed: " + std::string(zs.msg ? zs.msg : "corrupt data");
            inflateEnd(&zs);
            return false;
        }
        // Tested before appending, so out never grows past maxOut; exactly maxOut bytes are
        // accepted.
        if (out.size() + got > maxOut) {
            error = "Inflate failed: body inflates beyond " + std::to_string(maxOut) + " bytes";
            inflateEnd(&zs);
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
    inflateEnd(&zs);
    return true;
}

void CutFrames(uint8_t* buf, int32_t& held, size_t maxInflated, Networks::ReceiveBatch& out) {
    if (held < kFrameHeaderSize) return;
    // Kept per thread so that its memory is reused from frame to frame.
    thread_local std::vector<uint8_t> inflated;
    int32_t start = 0;
    for (;;) {
        const uint8_t* h = buf + start;
        // Big-endian: the bytes 0x4E 0x21 give 78 * 256 + 33 = 20001.
        int32_t msgId = (h[0] << 8) | h[1];
        int32_t length = (h[2] << 8) | h[3];
        uint8_t compress = h[4];
        int32_t end = start + kFrameHeaderSize + length;
        // The body has not fully arrived, so the frame stays from its header on and is read again
        // next time.
        if (end > held) break;
        if (length == 0) {
            // Frames with an empty body and another id are skipped without a message.
            if (msgId == kHeartbeatMsgId) out.Add(kHeartbeatMsgId, 0, nullptr);
        } else if (compress == 1) {
            std::string error;
            if (!InflateBody(h + kFrameHeaderSize, static_cast<size_t>(length), maxInflated, inflated,
                             error)) {
                // Keep the stream state sound for the caller: the bad frame and what follows are dropped.
                held = 0;
                throw FrameError(error + " (message id " + std::to_string(msgId) + ")");
            }
            // An empty vector may have a null data pointer. h then replaces it, since null is what
            // the heartbeat call passes; with length 0 no byte of it belongs to the body.
            out.Add(msgId, static_cast<int32_t>(inflated.size()), inflated.data() ? inflated.data() : h);
            // Gives the memory back after a body over 1 MiB, so one large frame does not pin it to
            // the thread.
            if (inflated.capacity() > (1u << 20)) std::vector<uint8_t>().swap(inflated);
        } else {
            out.Add(msgId, length, h + kFrameHeaderSize);
        }
        start = end;
        // Fewer than 6 bytes cannot hold a header, so the next pass never reads past held.
        if (held - end <= 5) break;
    }
    if (start > 0) {
        int32_t rest = held - start;
        // The two ranges can overlap, which memcpy does not allow.
        if (rest > 0) std::memmove(buf, buf + start, static_cast<size_t>(rest));
        held = rest;
    }
}

void CutFrames(uint8_t* buf, int32_t& held, size_t maxInflated, std::vector<Networks::Message>& out) {
    thread_local Networks::ReceiveBatch batch;
    batch.Clear();
    auto emit = [&] {
        // Two cursors: at runs through the bodies packed in batch.bytes, array through the
        // separately stored ones. Both advance only for their own kind, so the frame order must
        // match the storage order.
        size_t at = 0, array = 0;
        for (const auto& f : batch.frames) {
            if (f.kind == Networks::ReceivedFrame::Null) {
                out.emplace_back(f.msgId, f.msgLen, std::nullopt);
            } else if (f.kind == Networks::ReceivedFrame::Array) {
                out.emplace_back(f.msgId, f.msgLen, std::move(batch.arrays[array++]));
            } else if (f.msgLen == 0) {
                // A present but empty body, unlike the nullopt of a heartbeat.
                out.emplace_back(f.msgId, 0, std::vector<uint8_t>());
            } else {
                out.emplace_back(f.msgId, f.msgLen,
                                 StreamBufferPool::CopyOf(batch.bytes.data() + at, f.msgLen));
                at += static_cast<size_t>(f.msgLen);
            }
        }
        batch.Clear();
        if (batch.bytes.capacity() > (1u << 20)) std::vector<uint8_t>().swap(batch.bytes);
    };
    try {
        CutFrames(buf, held, maxInflated, batch);
    } catch (...) {
        // Hands over the frames cut before the bad one, then lets the error continue.
        emit();
        throw;
    }
    emit();
}

void WriteFrameHeader(uint8_t* dst, uint16_t msgId, uint16_t length, uint8_t compress, uint8_t checksum) {
    dst[0] = uint8_t(msgId >> 8);
    dst[1] = uint8_t(msgId);
    dst[2] = uint8_t(length >> 8);
    dst[3] = uint8_t(length);
    dst[4] = compress;
    dst[5] = checksum;
}

std::vector<uint8_t> BuildFrame(uint16_t msgId, const uint8_t* body, size_t length, bool compress) {
    std::vector<uint8_t> packed;
    if (compress) {
        // Reserves the worst case; compress2 then sets cap to the size really used.
        uLongf cap = compressBound(static_cast<uLong>(length));
        packed.resize(cap);
        if (compress2(packed.data(), &cap, body, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK)
            throw std::runtime_error("compress failed");
        packed.resize(cap);
        body = packed.data();
        length = packed.size();
    }
    // Checked after compression because the header field has 16 bits: a 100000-byte body passes if
    // it packs into 65535.
    if (length > 0xFFFF) throw std::length_error("frame body over 65535 bytes");
    std::vector<uint8_t> frame(kFrameHeaderSize + length);
    WriteFrameHeader(frame.data(), msgId, static_cast<uint16_t>(length), compress ? 1 : 0);
    // The body pointer may be null when the length is 0, as for heartbeats.
    if (length) std::memcpy(frame.data() + kFrameHeaderSize, body, length);
    return frame;
}

}  // namespace mrv
