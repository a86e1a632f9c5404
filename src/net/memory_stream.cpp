/*
 * Moves bytes between callers and a fixed array through one shared position, which
 * MemoryStream::Read and Write advance by the bytes copied.
 */
#include "net/memory_stream.h"

#include <cstring>
#include <stdexcept>

namespace mrv {

// A position past the end is accepted here; Read then returns 0 and Write throws.
void MemoryStream::SetPosition(size_t pos) {
    mPosition = pos;
}

size_t MemoryStream::Seek(long long offset) {
    if (offset < 0) throw std::out_of_range("An attempt was made to move the position before the beginning.");
    mPosition = static_cast<size_t>(offset);
    return mPosition;
}

size_t MemoryStream::Read(uint8_t* dst, size_t count) {
    if (mPosition >= mLength) return 0;
    size_t n = std::min(count, mLength - mPosition);
    std::memcpy(dst, mData + mPosition, n);
    mPosition += n;
    return n;
}

void MemoryStream::Write(const uint8_t* src, size_t count) {
    // The position is tested first so that the subtraction cannot wrap. With length 10 and
    // position 8, a count of 3 throws before anything is copied.
    if (mPosition > mLength || count > mLength - mPosition)
        throw std::out_of_range("Memory stream is not expandable.");
    std::memcpy(mData + mPosition, src, count);
    mPosition += count;
}

void BinaryReader::ReadExact(uint8_t* dst, size_t n) {
    if (mStream.Read(dst, n) != n) throw std::out_of_range("Unable to read beyond the end of the stream.");
}

std::string BinaryReader::ReadBytes(size_t count) {
    std::string out(count, '\0');
    size_t n = mStream.Read(reinterpret_cast<uint8_t*>(out.data()), count);
    out.resize(n);
    return out;
}

}  // namespace mrv
