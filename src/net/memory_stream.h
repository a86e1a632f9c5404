#pragma once
// A seekable stream over a fixed byte array, with little-endian binary reader and writer over it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/little_endian.h"

namespace mrv {

class MemoryStream {
  public:
    MemoryStream(uint8_t* data, size_t length) : mData(data), mLength(length) {}
    size_t Length() const { return mLength; }
    size_t Position() const { return mPosition; }
    void SetPosition(size_t pos);
    size_t Seek(long long offset);  // from the beginning
    // Reads up to `count` bytes; returns the number read.
    size_t Read(uint8_t* dst, size_t count);
    // Writes all `count` bytes or throws when the fixed array has no room.
    void Write(const uint8_t* src, size_t count);
    uint8_t* GetBuffer() { return mData; }

  private:
    uint8_t* mData;
    size_t mLength;
    size_t mPosition = 0;
};

class BinaryReader {
  public:
    explicit BinaryReader(MemoryStream& s) : mStream(s) {}
    uint8_t ReadByte() { return Read<uint8_t>(); }
    bool ReadBoolean() { return ReadByte() != 0; }
    int16_t ReadInt16() { return Read<int16_t>(); }
    uint16_t ReadUInt16() { return Read<uint16_t>(); }
    int32_t ReadInt32() { return Read<int32_t>(); }
    uint32_t ReadUInt32() { return Read<uint32_t>(); }
    int64_t ReadInt64() { return Read<int64_t>(); }
    float ReadSingle() { return Read<float>(); }
    double ReadDouble() { return Read<double>(); }
    std::string ReadBytes(size_t count);  // may return fewer at the end of the stream

  private:
    // Throws when the stream ends first.
    void ReadExact(uint8_t* dst, size_t n);
    template <class T>
    T Read() {
        uint8_t b[sizeof(T)];
        ReadExact(b, sizeof(T));
        return engine::le::Load<T>(b);
    }
    MemoryStream& mStream;
};

class BinaryWriter {
  public:
    explicit BinaryWriter(MemoryStream& s) : mStream(s) {}
    void WriteByte(uint8_t v) { mStream.Write(&v, 1); }
    void WriteBoolean(bool v) { WriteByte(v ? 1 : 0); }
    void WriteInt16(int16_t v) { Write(v); }
    void WriteUInt16(uint16_t v) { Write(v); }
    void WriteInt32(int32_t v) { Write(v); }
    void WriteUInt32(uint32_t v) { Write(v); }
    void WriteInt64(int64_t v) { Write(v); }
    void WriteSingle(float v) { Write(v); }
    void WriteDouble(double v) { Write(v); }
    void WriteBytes(const uint8_t* p, size_t n) { mStream.Write(p, n); }

  private:
    template <class T>
    void Write(T v) {
        uint8_t b[sizeof(T)];
        engine::le::Store(v, b);
        mStream.Write(b, sizeof(T));
    }
    MemoryStream& mStream;
};

}  // namespace mrv
