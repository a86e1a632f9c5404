/*
 * Declares the buffer that StreamBufferPool lends out and takes back. The size chosen at
 * construction is also the key it is pooled under, while the read and write flags can be changed
 * for each new user through SetOperate.
 */
#pragma once
// A fixed-size byte buffer with a memory stream, binary reader and writer over it, created on first use.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/memory_stream.h"

namespace CustomDataStruct {

class StreamBuffer {
  public:
    StreamBuffer(int32_t bufferSize, bool canWrite, bool canRead);
    ~StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    void SetOperate(bool canWrite, bool canRead);
    bool canWrite() const { return mCanWrite; }
    bool canRead() const { return mCanRead; }

    int32_t size() const { return static_cast<int32_t>(mBuffer.size()); }
    // Gives out the storage itself, not a copy, unlike the pool's functions of the same name.
    // Callers may change bytes but must not resize it, as an existing stream keeps the old address
    // and size.
    std::vector<uint8_t>& GetBuffer() { return mBuffer; }

    mrv::MemoryStream& memStream();
    mrv::BinaryReader& binaryReader();
    mrv::BinaryWriter& binaryWriter();

    int64_t Position();
    void SetPosition(int64_t offset);
    void ResetStream();
    void ClearBuffer();

    void CopyFrom(const uint8_t* src, size_t srcSize, int32_t srcOffset, int32_t dstOffest, int32_t length);
    void CopyFrom(const std::vector<uint8_t>& src, int32_t srcOffset, int32_t dstOffest, int32_t length) {
        CopyFrom(src.data(), src.size(), srcOffset, dstOffest, length);
    }
    void CopyTo(std::vector<uint8_t>& dst, int32_t srcOffset, int32_t dstOffest, int32_t length);

    // Pooled copies (see StreamBufferPool::GetBuffer).
    std::vector<uint8_t> ToArray();
    std::vector<uint8_t> ToArray(int32_t start, int32_t length);

    void Dispose();

  private:
    // Declared first so that it is destroyed last, after the stream, reader and writer built over
    // it.
    std::vector<uint8_t> mBuffer;
    std::unique_ptr<mrv::MemoryStream> mMemStream;
    std::unique_ptr<mrv::BinaryReader> mBinaryReader;
    std::unique_ptr<mrv::BinaryWriter> mBinaryWriter;
    bool mCanWrite = false;
    bool mCanRead = false;
};

}  // namespace CustomDataStruct
