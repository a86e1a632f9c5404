// Bytes from outside read as a script would: the first byte of each step picks a read; every read either
// gives a value or throws out_of_range without moving, and the position never leaves the stream.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "driver/report_trim.h"
#include "lua/sys_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    if (size == 0) return 0;
    const size_t plan = std::min<size_t>(size, 16);
    auto stream = std::make_shared<sys::MemoryStream>(std::vector<uint8_t>(data + plan, data + size));
    sys::ByteReader r(stream);
    for (size_t i = 0; i < plan; ++i) {
        const int64_t before = stream->Position();
        try {
            switch (data[i] % 9) {
                case 0:
                    r.ReadByte();
                    break;
                case 1:
                    r.ReadInt16();
                    break;
                case 2:
                    r.ReadInt32();
                    break;
                case 3:
                    r.ReadInt64();
                    break;
                case 4:
                    r.ReadSingle();
                    break;
                case 5:
                    r.ReadDouble();
                    break;
                case 6:
                    r.ReadString();
                    break;
                case 7:
                    r.ReadBytes(data[i] / 9);
                    break;
                default:
                    stream->Seek(static_cast<int8_t>(data[i]) / 4, sys::SeekOrigin::Current);
                    break;
            }
        } catch (const std::out_of_range&) {
            if (stream->Position() != before) std::abort();  // a failed read moved
        }
        if (stream->Position() < 0) std::abort();
    }
    return 0;
}
