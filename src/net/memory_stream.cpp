#include "net/memory_stream.h"

#include <cstring>
#include <stdexcept>

namespace mrv {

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
    if (mPosition > mLength || count > mLength - mPosition)
        throw std::out_of_range("Memory stream is not expandable.");
    std::memcpy(mData + mPosition, src, count);
    mPosition += count;
}

void BinaryReader::ReadExact(uint8_t* dst, size_t n) {
    if (mStream.Read(dst, n) != n) throw std::out_of_range("Unable to read beyond the end of the stream.");
}

namespace {
template <class T>
T FromLe(const uint8_t* b) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t(b[i]) << (8 * i);
    T out;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&out, &v, 8);
    } else {
        auto narrow = static_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>(v);
        std::memcpy(&out, &narrow, sizeof(T));
    }
    return out;
}
}  // namespace

uint8_t BinaryReader::ReadByte() {
    uint8_t b;
    ReadExact(&b, 1);
    return b;
}

#define MRV_READ(Name, T)        \
    T BinaryReader::Name() {     \
        uint8_t b[sizeof(T)];    \
        ReadExact(b, sizeof(T)); \
        return FromLe<T>(b);     \
    }
MRV_READ(ReadInt16, int16_t)
MRV_READ(ReadUInt16, uint16_t)
MRV_READ(ReadInt32, int32_t)
MRV_READ(ReadUInt32, uint32_t)
MRV_READ(ReadInt64, int64_t)
MRV_READ(ReadSingle, float)
MRV_READ(ReadDouble, double)
#undef MRV_READ

std::string BinaryReader::ReadBytes(size_t count) {
    std::string out(count, '\0');
    size_t n = mStream.Read(reinterpret_cast<uint8_t*>(out.data()), count);
    out.resize(n);
    return out;
}

template <class T>
void BinaryWriter::WriteLe(T v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(T));
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = uint8_t(bits >> (8 * i));
    mStream.Write(b, sizeof(T));
}

void BinaryWriter::WriteInt16(int16_t v) {
    WriteLe(v);
}
void BinaryWriter::WriteUInt16(uint16_t v) {
    WriteLe(v);
}
void BinaryWriter::WriteInt32(int32_t v) {
    WriteLe(v);
}
void BinaryWriter::WriteUInt32(uint32_t v) {
    WriteLe(v);
}
void BinaryWriter::WriteInt64(int64_t v) {
    WriteLe(v);
}
void BinaryWriter::WriteSingle(float v) {
    WriteLe(v);
}
void BinaryWriter::WriteDouble(double v) {
    WriteLe(v);
}

}  // namespace mrv
