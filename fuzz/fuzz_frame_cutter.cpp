// Arbitrary byte streams, fed in arbitrary chunks, to the frame cutter with inflation, through the same
// fixed-size receive buffer handling as the receive thread.
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/report_trim.h"
#include "net/frame_cutter.h"
#include "net/stream_buffer_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    if (size < 2) return 0;
    // First byte: receive-buffer size class; second: chunking seed. The rest is the stream.
    const int32_t sizes[] = {7, 64, 1024, 70000};
    const int32_t bufSize = sizes[data[0] % 4];
    uint32_t seed = data[1];
    data += 2;
    size -= 2;
    std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
    std::vector<Networks::Message> out;
    int32_t held = 0;
    size_t at = 0;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        size_t chunk = 1 + (seed >> 16) % 97;
        chunk = std::min({chunk, size - at, static_cast<size_t>(bufSize - held)});
        std::memcpy(buf.data() + held, data + at, chunk);
        at += chunk;
        held += static_cast<int32_t>(chunk);
        try {
            mrv::CutFrames(buf.data(), held, 1 << 16, out);
        } catch (const mrv::FrameError&) {
            break;  // the connection would end here
        }
        if (held < 0 || held > bufSize) __builtin_trap();
        if (held == bufSize) break;  // a frame that does not fit ends the connection
        for (auto& m : out) {
            if (m.bytes && static_cast<int32_t>(m.bytes->size()) != m.msgLen) __builtin_trap();
            if (!m.bytes && (m.msgId != mrv::kHeartbeatMsgId || m.msgLen != 0)) __builtin_trap();
            if (m.bytes) CustomDataStruct::StreamBufferPool::RecycleBuffer(std::move(*m.bytes));
        }
        out.clear();
    }
    return 0;
}
