/*
 * Implements an in-memory byte stream, typed readers and a length-prefixed text format over it,
 * and a bounds-checked integer list. Readers and writers hold a shared pointer to their stream, so
 * those made on the same one move a single common position. Fixed-size reads and texts go through
 * Take, which throws when bytes are short, while ReadBytes goes through Read and may return fewer.
 * The list is independent of the streams.
 */
#include "lua/sys_streams.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sys {

void MemoryStream::SetPosition(int64_t p) {
    if (p < 0) throw std::out_of_range("stream position " + std::to_string(p) + " is before the start");
    if (p > kMaxLength)
        throw std::out_of_range("stream position " + std::to_string(p) + " is past the longest stream (" +
                                std::to_string(kMaxLength) + " bytes)");
    pos_ = p;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos_ : Length();
    // base is within 0..kMaxLength: a larger offset is out of range whatever it is added to.
    if (offset > kMaxLength || offset < -kMaxLength)
        throw std::out_of_range("seek offset " + std::to_string(offset) + " is out of range");
    SetPosition(base + offset);
    return pos_;
}

void MemoryStream::SetLength(int64_t n) {
    if (n < 0) throw std::out_of_range("stream length " + std::to_string(n) + " is negative");
    if (n > kMaxLength)
        throw std::out_of_range("stream length " + std::to_string(n) + " is past the longest stream (" +
                                std::to_string(kMaxLength) + " bytes)");
    data_.resize(static_cast<size_t>(n));
    // After a cut the old position could lie past the new end, so it is pulled back: position 8
    // with a new length of 5 becomes 5. Extending leaves it alone.
    pos_ = std::min(pos_, n);
}

std::vector<uint8_t> MemoryStream::Read(int count) {
    if (count < 0) throw std::out_of_range("a read of " + std::to_string(count) + " bytes");
    size_t n = static_cast<size_t>(std::min<int64_t>(count, Remaining()));
    std::vector<uint8_t> out(data_.begin() + pos_, data_.begin() + pos_ + static_cast<int64_t>(n));
    pos_ += static_cast<int64_t>(n);
    return out;
}

int MemoryStream::ReadByte() {
    if (Remaining() <= 0) return -1;
    // The byte widens to an int from 0 to 255, so 0xFF comes back as 255 and cannot be mistaken
    // for the -1 of the end.
    return data_[static_cast<size_t>(pos_++)];
}

void MemoryStream::Write(const uint8_t* p, size_t n) {
    size_t at = static_cast<size_t>(pos_);
    // Subtracting from the limit, rather than adding n to the position, avoids overflow for a huge
    // n. It relies on pos_ never exceeding kMaxLength.
    if (n > static_cast<size_t>(kMaxLength) - at)
        throw std::out_of_range("a write of " + std::to_string(n) + " bytes at position " +
                                std::to_string(pos_) + " is past the longest stream (" +
                                std::to_string(kMaxLength) + " bytes)");
    // Writing 3 bytes at position 5 of a 2-byte stream resizes it to 8, with bytes 2 to 4 zero.
    // The resize may move the buffer, so pointers from Take do not outlive it.
    if (at + n > data_.size()) data_.resize(at + n);
    if (n) std::memcpy(data_.data() + at, p, n);
    pos_ += static_cast<int64_t>(n);
}

// The result points into the stream's own buffer, not at a copy, so use it before anything resizes
// the data. The name in what only serves the error message.
const uint8_t* MemoryStream::Take(size_t n, const char* what) {
    if (static_cast<int64_t>(n) > Remaining())
        throw std::out_of_range(std::string("end of stream: ") + what + " needs " + std::to_string(n) +
                                " bytes, " + std::to_string(Remaining()) + " left at position " +
                                std::to_string(pos_));
    const uint8_t* p = data_.data() + pos_;
    pos_ += static_cast<int64_t>(n);
    return p;
}

// The definition can stay in this file because the ByteReader methods that use it are all defined
// here.
template <class T>
T ByteReader::Read(const char* what) {
    return engine::le::Load<T>(s_->Take(sizeof(T), what));
}

uint8_t ByteReader::ReadByte() {
    return Read<uint8_t>("ReadByte");
}
int8_t ByteReader::ReadSByte() {
    return Read<int8_t>("ReadSByte");
}
bool ByteReader::ReadBoolean() {
    // Any nonzero byte counts as true, not just the 1 that WriteBoolean stores.
    return Read<uint8_t>("ReadBoolean") != 0;
}
int16_t ByteReader::ReadInt16() {
    return Read<int16_t>("ReadInt16");
}
uint16_t ByteReader::ReadUInt16() {
    return Read<uint16_t>("ReadUInt16");
}
int32_t ByteReader::ReadInt32() {
    return Read<int32_t>("ReadInt32");
}
uint32_t ByteReader::ReadUInt32() {
    return Read<uint32_t>("ReadUInt32");
}
int64_t ByteReader::ReadInt64() {
    return Read<int64_t>("ReadInt64");
}
uint64_t ByteReader::ReadUInt64() {
    return Read<uint64_t>("ReadUInt64");
}
float ByteReader::ReadSingle() {
    return Read<float>("ReadSingle");
}
double ByteReader::ReadDouble() {
    return Read<double>("ReadDouble");
}

std::vector<uint8_t> ByteReader::ReadBytes(int count) {
    return s_->Read(count);
}

std::string ByteReader::ReadString() {
    const int64_t start = s_->Position();
    uint32_t len = 0;
    try {
        for (int shift = 0;; shift += 7) {
            // Shifts 0 to 28 allow five length bytes; a fifth with its high bit still set leads
            // here and throws.
            if (shift > 28)
                throw std::out_of_range("ReadString: a bad length prefix at position " +
                                        std::to_string(start));
            uint8_t b = Read<uint8_t>("ReadString's length");
            // Each byte adds seven bits, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
            len |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        const uint8_t* p = s_->Take(len, "ReadString");
        return std::string(reinterpret_cast<const char*>(p), len);
    } catch (...) {
        // Take restores nothing read before it, so the length bytes already consumed are given
        // back here.
        s_->SetPosition(start);  // a failed read moves nothing
        throw;
    }
}

void ByteWriter::WriteString(const std::string& s) {
    if (s.size() > 0x7FFFFFFF) throw std::out_of_range("WriteString: the text is too long");
    auto n = static_cast<uint32_t>(s.size());
    // The body runs at least once, so an empty text still gets its one zero length byte. A size of
    // 300 is written as 0xAC, 0x02; the high bit says more follow.
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        s_->WriteByte(n ? (b | 0x80) : b);
    } while (n);
    s_->Write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void IntList::Check(int i, int size) const {
    if (i < 0 || i >= size)
        throw std::out_of_range("index " + std::to_string(i) + " is outside the list of " +
                                std::to_string(Count()));
}

int32_t IntList::Get(int i) const {
    Check(i, Count());
    return v_[static_cast<size_t>(i)];
}

void IntList::Set(int i, int32_t x) {
    Check(i, Count());
    v_[static_cast<size_t>(i)] = x;
}

void IntList::Insert(int i, int32_t x) {
    // Insert allows one index more than the other methods, so i == Count() appends. Check takes
    // the bound separately for this, while its message still reports the real count.
    Check(i, Count() + 1);
    v_.insert(v_.begin() + i, x);
}

void IntList::RemoveAt(int i) {
    Check(i, Count());
    v_.erase(v_.begin() + i);
}

bool IntList::Remove(int32_t x) {
    int i = IndexOf(x);
    if (i < 0) return false;
    // Only the first match goes; later duplicates stay.
    v_.erase(v_.begin() + i);
    return true;
}

int IntList::IndexOf(int32_t x) const {
    auto it = std::find(v_.begin(), v_.end(), x);
    return it == v_.end() ? -1 : static_cast<int>(it - v_.begin());
}

void IntList::Sort() {
    std::sort(v_.begin(), v_.end());
}

void IntList::Reverse() {
    std::reverse(v_.begin(), v_.end());
}

}  // namespace sys
