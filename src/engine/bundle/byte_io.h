#pragma once
// Little-endian byte writer and a bounds-checked reader for the bundle container and its asset records.
// The reader never reads past its span: the first failure sticks, later reads return zero values.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/base/little_endian.h"

namespace engine {

class ByteWriter {
  public:
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Fixed(v); }
    void U32(uint32_t v) { Fixed(v); }
    void U64(uint64_t v) { Fixed(v); }
    void I32(int32_t v) { Fixed(v); }
    void I64(int64_t v) { Fixed(v); }
    void F32(float v) { Fixed(v); }
    void F64(double v) { Fixed(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // u32 length, then the bytes.
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    std::vector<uint8_t>& bytes() { return out_; }
    std::vector<uint8_t> Take() { return std::move(out_); }

  private:
    template <class T>
    void Fixed(T v) {
        uint8_t b[sizeof(T)];
        le::Store(v, b);
        Bytes(b, sizeof(T));
    }
    std::vector<uint8_t> out_;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t U8() { return Fixed<uint8_t>(); }
    uint16_t U16() { return Fixed<uint16_t>(); }
    uint32_t U32() { return Fixed<uint32_t>(); }
    uint64_t U64() { return Fixed<uint64_t>(); }
    int32_t I32() { return Fixed<int32_t>(); }
    int64_t I64() { return Fixed<int64_t>(); }
    float F32() { return Fixed<float>(); }
    double F64() { return Fixed<double>(); }
    bool Bool() {
        uint8_t v = U8();
        if (v > 1) Fail("bad boolean");
        return v == 1;
    }
    // A string of at most `maxLen` bytes.
    std::string Str(size_t maxLen = 65536);
    std::span<const uint8_t> Bytes(size_t n);
    // A count of items each at least `minItemSize` bytes long: more than the remaining bytes can hold is
    // an error, so no allocation follows a forged count.
    uint32_t Count(size_t minItemSize, uint32_t maxCount = 1u << 24);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
        pos_ = data_.size();
    }
    size_t remaining() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }

  private:
    template <class T>
    T Fixed() {
        T v{};
        if (!error_.empty()) return v;
        if (remaining() < sizeof(T)) {
            Fail("unexpected end of data");
            return v;
        }
        v = le::Load<T>(data_.data() + pos_);
        pos_ += sizeof(T);
        return v;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace engine
