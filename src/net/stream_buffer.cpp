/*
 * Implements a byte buffer whose stream, reader and writer are built over the same memory when
 * first asked for. The read and write flags are tested each time an accessor is called, while the
 * copy methods work on the bytes directly, ignoring both the flags and the stream position. The
 * ToArray methods take their result arrays from StreamBufferPool.
 */
#include "net/stream_buffer.h"

#include <cstring>
#include <stdexcept>

#include "net/stream_buffer_pool.h"

namespace CustomDataStruct {

StreamBuffer::StreamBuffer(int32_t bufferSize, bool canWrite, bool canRead) {
    if (bufferSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
    mBuffer.assign(static_cast<size_t>(bufferSize), 0);
    // Must follow the assign: SetOperate rejects a buffer that is not writable while it is still
    // empty.
    SetOperate(canWrite, canRead);
}

void StreamBuffer::SetOperate(bool canWrite, bool canRead) {
    if (!canWrite && mBuffer.empty()) throw std::invalid_argument("bufferSize must > 0 when can not write");
    mCanWrite = canWrite;
    mCanRead = canRead;
}

mrv::MemoryStream& StreamBuffer::memStream() {
    if (!mCanRead && !mCanWrite) throw std::logic_error("The stream buffer can not read and can not write!");
    // The stream is given the buffer's address and size once, so mBuffer must not be resized while
    // the stream exists.
    if (!mMemStream) mMemStream = std::make_unique<mrv::MemoryStream>(mBuffer.data(), mBuffer.size());
    return *mMemStream;
}

mrv::BinaryReader& StreamBuffer::binaryReader() {
    if (!mCanRead) throw std::logic_error("The stream buffer can not read!");
    if (!mBinaryReader) mBinaryReader = std::make_unique<mrv::BinaryReader>(memStream());
    return *mBinaryReader;
}

mrv::BinaryWriter& StreamBuffer::binaryWriter() {
    if (!mCanWrite) throw std::logic_error("The stream buffer can not write!");
    if (!mBinaryWriter) mBinaryWriter = std::make_unique<mrv::BinaryWriter>(memStream());
    return *mBinaryWriter;
}

// Creates the stream if needed and throws when both flags are off, unlike ResetStream.
int64_t StreamBuffer::Position() {
    return static_cast<int64_t>(memStream().Position());
}

void StreamBuffer::SetPosition(int64_t offset) {
    memStream().Seek(offset);
}

void StreamBuffer::ResetStream() {
    // A stream never used needs no rewinding (and a buffer that can neither read nor write has none).
    if (mMemStream) mMemStream->Seek(0);
}

void StreamBuffer::ClearBuffer() {
    std::memset(mBuffer.data(), 0, mBuffer.size());
}

namespace {
// Both values are known to be non-negative before the sum, and two int32_t maxima add up to
// 4294967294, which fits even a 32-bit size_t. With size 10, offset 8 passes with length 2 and
// throws with length 3; offset 10 with length 0 passes.
void CheckRange(size_t size, int32_t offset, int32_t length, const char* what) {
    if (offset < 0 || length < 0)
        throw std::out_of_range(std::string(what) + " offset or length is negative");
    if (static_cast<size_t>(offset) + static_cast<size_t>(length) > size)
        throw std::out_of_range(std::string(what) + " offset and length exceed the array");
}
}  // namespace

void StreamBuffer::CopyFrom(const uint8_t* src, size_t srcSize, int32_t srcOffset, int32_t dstOffest,
                            int32_t length) {
    CheckRange(srcSize, srcOffset, length, "source");
    CheckRange(mBuffer.size(), dstOffest, length, "destination");
    // memmove allows `src` to lie inside this buffer. The length test keeps the null pointer of an
    // empty array away from it.
    if (length > 0) std::memmove(mBuffer.data() + dstOffest, src + srcOffset, static_cast<size_t>(length));
}

// `dst` is not grown; it must already have room for the range.
void StreamBuffer::CopyTo(std::vector<uint8_t>& dst, int32_t srcOffset, int32_t dstOffest, int32_t length) {
    CheckRange(mBuffer.size(), srcOffset, length, "source");
    CheckRange(dst.size(), dstOffest, length, "destination");
    if (length > 0)
        std::memmove(dst.data() + dstOffest, mBuffer.data() + srcOffset, static_cast<size_t>(length));
}

std::vector<uint8_t> StreamBuffer::ToArray() {
    return StreamBufferPool::GetBuffer(*this);
}

// A length of 0 passes the pool's range check but throws invalid_argument when the array is
// requested.
std::vector<uint8_t> StreamBuffer::ToArray(int32_t start, int32_t length) {
    return StreamBufferPool::GetBuffer(*this, start, length);
}

// Reader and writer go before the stream they were built on, and the stream before its memory. The
// swap frees the storage, which clear() would keep; size() is then 0 and the pool no longer
// accepts the buffer.
void StreamBuffer::Dispose() {
    mBinaryReader.reset();
    mBinaryWriter.reset();
    mMemStream.reset();
    std::vector<uint8_t>().swap(mBuffer);
}

}  // namespace CustomDataStruct
