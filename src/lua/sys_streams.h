#pragma once
// Byte streams for the scripts: a memory stream and little-endian readers and writers over it, and a list
// of 32-bit integers. Misuse (reading past the end, a bad position) throws std::out_of_range with a
// message naming what was asked and what was there; a failed read moves nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/little_endian.h"

namespace sys {

enum class SeekOrigin { Begin, Current, End };

class MemoryStream {
  public:
    // The largest length, as the platform's streams have it: positions and lengths past it are errors, so a
    // stray position cannot make a write allocate without bound.
    static constexpr int64_t kMaxLength = 0x7FFFFFFF;
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    int64_t Length() const { return static_cast<int64_t>(data_.size()); }
    int64_t Position() const { return pos_; }
    // Any position from 0 to kMaxLength; past the end, a write fills the gap with zeros.
    void SetPosition(int64_t p);
    // Returns the new position.
    int64_t Seek(int64_t offset, SeekOrigin origin);
    // Cuts or zero-extends the data; the position stays within it.
    void SetLength(int64_t n);
    // Up to `count` bytes from the position (fewer at the end, none past it).
    std::vector<uint8_t> Read(int count);
    // The next byte, or -1 at the end.
    int ReadByte();
    void Write(const uint8_t* p, size_t n);
    void Write(const std::vector<uint8_t>& b) { Write(b.data(), b.size()); }
    void WriteByte(uint8_t b) { Write(&b, 1); }
    std::vector<uint8_t> ToArray() const { return data_; }
    int64_t Remaining() const { return pos_ < Length() ? Length() - pos_ : 0; }
    // `n` bytes at the position, or out_of_range (nothing moves) when fewer are left.
    const uint8_t* Take(size_t n, const char* what);

  private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

class ByteReader {
  public:
    explicit ByteReader(std::shared_ptr<MemoryStream> s) : s_(std::move(s)) {}
    const std::shared_ptr<MemoryStream>& stream() const { return s_; }
    uint8_t ReadByte();
    int8_t ReadSByte();
    bool ReadBoolean();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    std::vector<uint8_t> ReadBytes(int count);  // fewer at the end, as the stream gives them
    // A text with its byte length before it (seven bits a byte, low first), as ByteWriter writes it.
    std::string ReadString();

  private:
    template <class T>
    T Read(const char* what);
    std::shared_ptr<MemoryStream> s_;
};

class ByteWriter {
  public:
    explicit ByteWriter(std::shared_ptr<MemoryStream> s) : s_(std::move(s)) {}
    const std::shared_ptr<MemoryStream>& stream() const { return s_; }
    void WriteByte(uint8_t v) { s_->WriteByte(v); }
    void WriteBoolean(bool v) { s_->WriteByte(v ? 1 : 0); }
    void WriteInt16(int16_t v) { Put(v); }
    void WriteUInt16(uint16_t v) { Put(v); }
    void WriteInt32(int32_t v) { Put(v); }
    void WriteUInt32(uint32_t v) { Put(v); }
    void WriteInt64(int64_t v) { Put(v); }
    void WriteSingle(float v) { Put(v); }
    void WriteDouble(double v) { Put(v); }
    void WriteBytes(const std::vector<uint8_t>& b) { s_->Write(b); }
    void WriteString(const std::string& s);

  private:
    template <class T>
    void Put(T v) {
        uint8_t b[sizeof(T)];
        engine::le::Store(v, b);
        s_->Write(b, sizeof(T));
    }
    std::shared_ptr<MemoryStream> s_;
};

// A list of 32-bit integers, counted from 0.
class IntList {
  public:
    int Count() const { return static_cast<int>(v_.size()); }
    int32_t Get(int i) const;
    void Set(int i, int32_t x);
    void Add(int32_t x) { v_.push_back(x); }
    void Insert(int i, int32_t x);
    void RemoveAt(int i);
    bool Remove(int32_t x);
    int IndexOf(int32_t x) const;
    bool Contains(int32_t x) const { return IndexOf(x) >= 0; }
    void Clear() { v_.clear(); }
    void Sort();
    void Reverse();
    const std::vector<int32_t>& items() const { return v_; }

  private:
    void Check(int i, int size) const;
    std::vector<int32_t> v_;
};

}  // namespace sys
