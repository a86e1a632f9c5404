// The arena, the views and the reader of JsonDocument.
#include "util/json_document.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/utf8.h"
#include "util/decimal_text.h"

namespace mrv {

using json_detail::Kind;
using json_detail::Member;
using json_detail::Node;

// Bump allocation in blocks; nothing is freed before the document.
struct JsonDocument::Arena {
    // Owns the memory. Growing this vector moves only the pointers, not the blocks, so addresses
    // already handed out stay valid.
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cur = nullptr;
    size_t left = 0;
    // Sum of the block sizes, including space not yet handed out.
    size_t total = 0;
    size_t nextBlock = 4096;

    void* Alloc(size_t n, size_t align) {
        size_t pad = (align - reinterpret_cast<uintptr_t>(cur) % align) % align;
        if (!cur || pad + n > left) {
            // A large request gets a block of its own; the current block stays in use for small ones.
            // Blocks are not zeroed: every byte handed out is written before it is read.
            if (n > nextBlock / 4) {
                blocks.push_back(std::unique_ptr<char[]>(new char[n]));
                total += n;
                return blocks.back().get();
            }
            blocks.push_back(std::unique_ptr<char[]>(new char[nextBlock]));
            total += nextBlock;
            cur = blocks.back().get();
            left = nextBlock;
            nextBlock = std::min<size_t>(nextBlock * 2, size_t(1) << 20);
            pad = 0;
        }
        char* p = cur + pad;
        cur = p + n;
        left -= pad + n;
        return p;
    }
    // The last allocation, of n bytes, keeps only its first `used`.
    void Shrink(char* p, size_t n, size_t used) {
        if (p + n != cur) return;
        cur = p + used;
        left += n - used;
    }
    void Release(char* p, size_t n) { Shrink(p, n, 0); }
};

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
// Copying root_ is enough, because the blocks it points into keep their addresses when the arena
// changes owner. The source root becomes null so that it doesn't refer to memory it no longer
// owns. A view from Root() points at the root_ inside the old object and doesn't follow the move;
// views of nested values do stay good.
JsonDocument::JsonDocument(JsonDocument&& o) noexcept : arena_(std::move(o.arena_)), root_(o.root_) {
    o.root_ = Node();
}
JsonDocument& JsonDocument::operator=(JsonDocument&& o) noexcept {
    if (this != &o) {
        // This frees the previous arena, which ends all views into the old content.
        arena_ = std::move(o.arena_);
        root_ = o.root_;
        o.root_ = Node();
    }
    return *this;
}

size_t JsonDocument::MemoryUse() const {
    return arena_ ? arena_->total : 0;
}

// ---- views

JsonNode JsonNode::operator[](size_t i) const {
    // Size() is 0 for a null view and for scalars, so this one test covers wrong kinds as well as
    // a bad index. Lookups can therefore be chained without checking each step.
    if (i >= Size()) return JsonNode();
    return JsonNode(n_->kind == Kind::Array ? &n_->elements[i] : &n_->members[i].value);
}

std::string_view JsonNode::Key(size_t i) const {
    if (!IsObject() || i >= n_->size) return {};
    return {n_->members[i].key, n_->members[i].keyLength};
}

JsonNode JsonNode::Find(std::string_view key) const {
    if (!IsObject()) return JsonNode();
    const Member* first = n_->members;
    const Member* last = first + n_->size;
    // The binary search depends on CloseObject having sorted the members with the same string_view
    // comparison. For an empty object both ends are null and the search returns last at once.
    const Member* it = std::lower_bound(first, last, key, [](const Member& m, std::string_view k) {
        return std::string_view(m.key, m.keyLength) < k;
    });
    if (it == last || std::string_view(it->key, it->keyLength) != key) return JsonNode();
    return JsonNode(&it->value);
}

// Builds a deep copy that no longer needs the arena. It recurses once per nesting level, so the
// maxDepth given to Parse also bounds the stack used here.
JsonValue JsonNode::ToValue() const {
    if (!n_) return {};
    switch (n_->kind) {
        case Kind::Null:
            return {};
        case Kind::False:
            return false;
        case Kind::True:
            return true;
        case Kind::Number:
            return n_->number;
        case Kind::String:
            return std::string(n_->chars, n_->size);
        case Kind::Array: {
            JsonArray a;
            a.reserve(n_->size);
            for (size_t i = 0; i < n_->size; ++i) a.push_back(JsonNode(&n_->elements[i]).ToValue());
            return a;
        }
        case Kind::Object: {
            JsonObject o;
            // Members are already in the map's key order, so the end is always the right hint and
            // each insertion avoids a tree search.
            for (size_t i = 0; i < n_->size; ++i)
                o.emplace_hint(o.end(), std::string(n_->members[i].key, n_->members[i].keyLength),
                               JsonNode(&n_->members[i].value).ToValue());
            return o;
        }
    }
    return {};
}

// ---- reader

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Scratch space of the reader, kept per thread so that a decode allocates only its document.
struct Scratch {
    // Stacks of finished children whose container is still open. Nested containers push above
    // their parent's entries and remove their own when they close.
    std::vector<Node> nodes;
    std::vector<Member> members;
    std::string text;
};
thread_local Scratch t_scratch;

template <class Arena>
class Reader {
  public:
    Reader(std::string_view text, Arena& arena, int maxDepth)
        : s_(text.data()), n_(text.size()), arena_(arena), maxDepth_(maxDepth), sc_(t_scratch) {
        sc_.nodes.clear();
        sc_.members.clear();
        shapes_.reserve(kShapeDepths);  // never moves: the objects being read hold pointers into it
    }

    bool Parse(Node& out) {
        out = ParseValue(0);
        return !failed_;
    }
    size_t ErrorAt() const { return error_; }

  private:
    // The keys of the last object read at a depth, as stored, and the order its members went into: a run
    // of records of one shape (the usual case) shares the stored keys and is sorted once.
    struct Shape {
        std::vector<std::string_view> keys;  // in text order
        std::vector<uint32_t> order;         // the members kept, by their place in the text, in key order
    };
    static constexpr int kShapeDepths = 16;

    bool Fail(size_t at) {
        error_ = at;
        failed_ = true;
        return false;
    }
    // Values travel back in registers (a Node is two words) and are stored whole once: writing a node's
    // fields one by one and then copying it would make the copy wait on the partial stores.
    Node Failed(size_t at) {
        Fail(at);
        return Node();
    }
    // Field by field: a whole-node copy would reload the node from where it was spilt.
    static void Put(Node& dst, const Node& v) {
        dst.kind = v.kind;
        dst.size = v.size;
        std::memcpy(&dst.number, &v.number, sizeof dst.number);  // the union's eight bytes, whichever is set
    }
    static Node Make(Kind kind, uint32_t size = 0) {
        Node n;
        n.kind = kind;
        n.size = size;
        return n;
    }

    void SkipWhitespace() {
        while (i_ < n_) {
            char c = s_[i_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++i_;
        }
    }

    bool MatchWord(const char* word, size_t len) {
        // On a mismatch i_ stays put, so the caller reports the start of the word. The subtraction
        // can't wrap because i_ never passes n_.
        if (n_ - i_ < len || std::memcmp(s_ + i_, word, len) != 0) return false;
        i_ += len;
        return true;
    }

    Node ParseValue(int depth) {
        SkipWhitespace();
        if (i_ >= n_) return Failed(n_);
        const char c = s_[i_];
        switch (c) {
            case '{':
                return ParseObject(depth + 1);
            case '[':
                return ParseArray(depth + 1);
            case '"': {
                const std::string_view text = ParseString();
                Node n = Make(Kind::String, static_cast<uint32_t>(text.size()));
                n.chars = text.data();
                return n;
            }
            case 't':
                if (!MatchWord("true", 4)) return Failed(i_);
                return Make(Kind::True);
            case 'f':
                if (!MatchWord("false", 5)) return Failed(i_);
                return Make(Kind::False);
            case 'n':
                if (!MatchWord("null", 4)) return Failed(i_);
                return Make(Kind::Null);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
                return Failed(i_);
        }
    }

    Node ParseObject(int depth) {
        if (depth > maxDepth_) return Failed(i_);
        ++i_;  // '{'
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == '}') {
            ++i_;
            return Make(Kind::Object);
        }
        const size_t base = sc_.members.size();
        Shape* shape = nullptr;
        if (depth < kShapeDepths) {
            if (shapes_.size() <= size_t(depth)) shapes_.resize(size_t(depth) + 1);
            shape = &shapes_[size_t(depth)];
        }
        bool sameShape = shape != nullptr;
        for (size_t index = 0;; ++index) {
            SkipWhitespace();
            if (i_ >= n_) return Failed(n_);
            if (s_[i_] != '"') return Failed(i_);
            const std::string_view key = ParseKey(sameShape ? shape : nullptr, index, sameShape);
            if (failed_) return Node();
            SkipWhitespace();
            if (i_ >= n_) return Failed(n_);
            if (s_[i_] != ':') return Failed(i_);
            ++i_;
            const Node value = ParseValue(depth);
            if (failed_) return Node();
            // Nested objects at this depth + 1 never touch this depth's shape.
            Member& m = sc_.members.emplace_back();
            m.key = key.data();
            m.keyLength = static_cast<uint32_t>(key.size());
            Put(m.value, value);
            SkipWhitespace();
            if (i_ >= n_) return Failed(n_);
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') {
                ++i_;
                return CloseObject(base, shape, sameShape && index + 1 == shape->keys.size());
            }
            return Failed(i_);
        }
    }

    // A key: the one at the same place in the last object of this depth when the text is the same (its
    // stored copy is shared), else stored anew, which also ends the match.
    std::string_view ParseKey(const Shape* shape, size_t index, bool& same) {
        size_t start = 0, len = 0;
        if (ScanPlain(start, len)) {
            if (len > UINT32_MAX) return Fail(start), std::string_view();
            if (shape && index < shape->keys.size() && shape->keys[index].size() == len &&
                SameBytes(shape->keys[index].data(), s_ + start, len))
                return shape->keys[index];
            same = false;
            return {StoreFromText(start, len), len};
        }
        same = false;
        return ParseStringRest(start);
    }

    // Short texts as two overlapping words, the first and the last of the text (len from sizeof(Word) to
    // twice that).
    template <class Word>
    static bool SameEnds(const char* a, const char* b, size_t len) {
        Word a0, a1, b0, b1;
        std::memcpy(&a0, a, sizeof a0);
        std::memcpy(&b0, b, sizeof b0);
        std::memcpy(&a1, a + len - sizeof a1, sizeof a1);
        std::memcpy(&b1, b + len - sizeof b1, sizeof b1);
        return a0 == b0 && a1 == b1;
    }
    template <class Word>
    static void CopyEnds(char* dst, const char* src, size_t len) {
        Word head, tail;
        std::memcpy(&head, src, sizeof head);
        std::memcpy(&tail, src + len - sizeof tail, sizeof tail);
        std::memcpy(dst, &head, sizeof head);
        std::memcpy(dst + len - sizeof tail, &tail, sizeof tail);
    }

    static bool SameBytes(const char* a, const char* b, size_t len) {
        if (len >= 8 && len <= 16) return SameEnds<uint64_t>(a, b, len);
        if (len >= 4 && len < 8) return SameEnds<uint32_t>(a, b, len);
        if (len < 4) {
            for (size_t i = 0; i < len; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        return std::memcmp(a, b, len) == 0;
    }

    // Members in key order; of a repeated key only the last stays. An object whose keys are those of the
    // last object at its depth, in the same order, takes the order found for that one.
    Node CloseObject(size_t base, Shape* shape, bool sameShape) {
        const Member* members = sc_.members.data() + base;
        const size_t count = sc_.members.size() - base;
        if (count > UINT32_MAX) return Failed(i_);
        std::vector<uint32_t> local;
        std::vector<uint32_t>& order = shape ? shape->order : local;
        if (!sameShape) {
            order.resize(count);
            for (size_t i = 0; i < count; ++i) order[i] = uint32_t(i);
            // Byte order, as string_view compares; most keys differ in their first byte.
            auto less = [members](uint32_t x, uint32_t y) {
                const Member& a = members[x];
                const Member& b = members[y];
                const size_t n = a.keyLength < b.keyLength ? a.keyLength : b.keyLength;
                if (n && a.key[0] != b.key[0])
                    return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
                const int c = std::memcmp(a.key, b.key, n);
                return c < 0 || (c == 0 && a.keyLength < b.keyLength);
            };
            if (count <= 24) {
                // Insertion sort for the usual handful of members: stable, in place, no buffer.
                for (size_t i = 1; i < count; ++i) {
                    const uint32_t x = order[i];
                    size_t hole = i;
                    for (; hole > 0 && less(x, order[hole - 1]); --hole) order[hole] = order[hole - 1];
                    order[hole] = x;
                }
            } else {
                std::stable_sort(order.begin(), order.end(), less);
            }
            size_t keep = 0;
            for (size_t i = 0; i < count; ++i) {
                if (i + 1 < count && !less(order[i], order[i + 1]))
                    continue;  // a later one of the key follows
                order[keep++] = order[i];
            }
            order.resize(keep);
            if (shape) {
                shape->keys.resize(count);
                for (size_t i = 0; i < count; ++i) shape->keys[i] = {members[i].key, members[i].keyLength};
            }
        }
        const size_t kept = order.size();
        auto* dst = static_cast<Member*>(arena_.Alloc(kept * sizeof(Member), alignof(Member)));
        for (size_t j = 0; j < kept; ++j)
            std::memcpy(static_cast<void*>(dst + j), members + order[j], sizeof(Member));
        sc_.members.resize(base);
        Node n = Make(Kind::Object, static_cast<uint32_t>(kept));
        n.members = dst;
        return n;
    }

    Node ParseArray(int depth) {
        if (depth > maxDepth_) return Failed(i_);
        ++i_;  // '['
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == ']') {
            ++i_;
            return Make(Kind::Array);
        }
        // Elements gather on the scratch stack shared by all levels and move to the arena at the end.
        const size_t base = sc_.nodes.size();
        for (;;) {
            const Node element = ParseValue(depth);
            if (failed_) return Node();
            Put(sc_.nodes.emplace_back(), element);
            SkipWhitespace();
            if (i_ >= n_) return Failed(n_);
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                ++i_;
                const size_t count = sc_.nodes.size() - base;
                if (count > UINT32_MAX) return Failed(i_);
                auto* dst = static_cast<Node*>(arena_.Alloc(count * sizeof(Node), alignof(Node)));
                std::memcpy(static_cast<void*>(dst), sc_.nodes.data() + base, count * sizeof(Node));
                sc_.nodes.resize(base);
                Node n = Make(Kind::Array, static_cast<uint32_t>(count));
                n.elements = dst;
                return n;
            }
            return Failed(i_);
        }
    }

    const char* Store(const char* p, size_t len) {
        auto* dst = static_cast<char*>(arena_.Alloc(len ? len : 1, 1));
        if (len) std::memcpy(dst, p, len);
        return dst;
    }
    // A string of the text itself: short ones copied as two overlapping words instead of a memcpy call.
    const char* StoreFromText(size_t start, size_t len) {
        if (len > 16 || len < 4) return Store(s_ + start, len);
        auto* dst = static_cast<char*>(arena_.Alloc(len, 1));
        if (len >= 8)
            CopyEnds<uint64_t>(dst, s_ + start, len);
        else
            CopyEnds<uint32_t>(dst, s_ + start, len);
        return dst;
    }

    // At the opening quote; leaves i_ after the closing one. A string without escapes or bytes past
    // ASCII is copied once, straight into the arena. Failure: an empty view with the error set.
    std::string_view ParseString() {
        size_t start = 0, len = 0;
        if (ScanPlain(start, len)) {
            if (len > UINT32_MAX) return Fail(start), std::string_view();
            return {StoreFromText(start, len), len};
        }
        return ParseStringRest(start);
    }

    // From the opening quote: true with the string's place when it ends before any escape, control
    // character or byte past ASCII (i_ then after the closing quote); else false with i_ at that byte.
    bool ScanPlain(size_t& start, size_t& len) {
        start = ++i_;
        // Eight bytes at a time while none is a quote, a backslash, a control character or past ASCII.
        size_t i = i_;
        while (n_ - i >= 8) {
            uint64_t w;
            std::memcpy(&w, s_ + i, 8);
            constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
            const uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
            const uint64_t special =
                ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) | (w - kOnes * 0x20) | w;
            if (const uint64_t hit = special & kHigh) {
                // The lowest flagged byte is a real one (a false flag only ever sits above a real one).
                i += size_t(__builtin_ctzll(hit) >> 3);
                break;
            }
            i += 8;
        }
        while (i < n_) {
            const auto c = static_cast<unsigned char>(s_[i]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++i;
        }
        i_ = i;
        if (i_ < n_ && s_[i_] == '"') {
            len = i_ - start;
            ++i_;
            return true;
        }
        return false;
    }

    // The rest of a string that ScanPlain stopped in.
    std::string_view ParseStringRest(size_t start) {
        if (i_ < n_ && s_[i_] == '\\') {
            // Escapes only shorten ASCII text: decode straight into the arena when no byte past ASCII
            // comes before the closing quote.
            const size_t save = i_;
            const std::string_view direct = ParseEscapedAscii(start);
            if (direct.data() || failed_) return direct;
            i_ = save;
        }
        std::string& out = sc_.text;
        out.assign(s_ + start, i_ - start);
        if (!ParseEscaped(out)) return {};
        if (out.size() > UINT32_MAX) return Fail(start), std::string_view();
        return {Store(out.data(), out.size()), out.size()};
    }

    // From the first backslash of the string begun at `start`; returns an empty view without a failure
    // when a byte past ASCII turns up (the caller starts over on the general path).
    std::string_view ParseEscapedAscii(size_t start) {
        size_t end = i_;
        while (end < n_ && s_[end] != '"') end += s_[end] == '\\' ? 2 : 1;
        if (end >= n_) return Fail(n_), std::string_view();
        const size_t room = end - start;
        auto* dst = static_cast<char*>(arena_.Alloc(room ? room : 1, 1));
        std::memcpy(dst, s_ + start, i_ - start);
        char* o = dst + (i_ - start);
        while (i_ < end) {
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c >= 0x80) {
                arena_.Release(dst, room ? room : 1);
                return {};
            }
            if (c < 0x20) return Fail(i_), std::string_view();
            if (c != '\\') {
                *o++ = char(c);
                ++i_;
                continue;
            }
            const size_t escape = i_++;
            switch (s_[i_++]) {
                case '"':
                    *o++ = '"';
                    break;
                case '\\':
                    *o++ = '\\';
                    break;
                case '/':
                    *o++ = '/';
                    break;
                case 'b':
                    *o++ = '\b';
                    break;
                case 'f':
                    *o++ = '\f';
                    break;
                case 'n':
                    *o++ = '\n';
                    break;
                case 'r':
                    *o++ = '\r';
                    break;
                case 't':
                    *o++ = '\t';
                    break;
                case 'u': {
                    // Surrogates take the general path (pairing, and U+FFFD for lone ones).
                    uint32_t cp = 0;
                    if (!ReadHex4(cp)) return Fail(escape), std::string_view();
                    if (cp >= 0xD800 && cp <= 0xDFFF) {
                        arena_.Release(dst, room ? room : 1);
                        return {};
                    }
                    if (cp < 0x80) {
                        *o++ = char(cp);
                    } else if (cp < 0x800) {
                        *o++ = char(0xC0 | (cp >> 6));
                        *o++ = char(0x80 | (cp & 0x3F));
                    } else {
                        *o++ = char(0xE0 | (cp >> 12));
                        *o++ = char(0x80 | ((cp >> 6) & 0x3F));
                        *o++ = char(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                default:
                    return Fail(escape), std::string_view();
            }
        }
        ++i_;  // the closing quote
        const size_t len = size_t(o - dst);
        if (len > UINT32_MAX) return Fail(start), std::string_view();
        arena_.Shrink(dst, room ? room : 1, len ? len : 1);
        return {dst, len};
    }

    bool ParseEscaped(std::string& out) {
        for (;;) {
            size_t start = i_;
            bool wide = false;
            while (i_ < n_) {
                const auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20) break;
                wide |= c >= 0x80;
                ++i_;
            }
            // Malformed UTF-8 reads as U+FFFD, as it would once the bytes were decoded to text.
            if (wide) {
                engine::AppendValidUtf8(out, std::string_view(s_ + start, i_ - start));
            } else {
                out.append(s_ + start, i_ - start);
            }
            if (i_ >= n_) return Fail(n_);
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c != '\\') return Fail(i_);  // a raw control character
            const size_t escape = i_++;
            if (i_ >= n_) return Fail(n_);
            switch (s_[i_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!ReadHex4(cp)) return Fail(escape);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        // A high surrogate pairs with a following "\uDC00".."\uDFFF".
                        uint32_t lo = 0;
                        size_t save = i_;
                        if (n_ - i_ >= 6 && s_[i_] == '\\' && s_[i_ + 1] == 'u' && (i_ += 2, ReadHex4(lo)) &&
                            lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            i_ = save;
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone low surrogate has no UTF-8 form
                    }
                    engine::AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Fail(escape);
            }
        }
    }

    // Reads exactly four hex digits, in either case, and moves i_ only on success.
    bool ReadHex4(uint32_t& cp) {
        if (n_ - i_ < 4) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            int d = HexDigit(s_[i_ + k]);
            if (d < 0) return false;
            cp = (cp << 4) | uint32_t(d);
        }
        i_ += 4;
        return true;
    }

    // The longest run of number characters, converted as a whole.
    Node ParseNumber() {
        const size_t start = i_;
        while (i_ < n_ && IsNumberChar(s_[i_])) ++i_;
        const char* first = s_ + start;
        const char* last = s_ + i_;
        Node n = Make(Kind::Number);
        // Short integers (the common case) are exact in a double: no general conversion needed.
        if (const bool neg = *first == '-'; last - first - neg > 0 && last - first - neg <= 15) {
            const char* p = first + neg;
            long long v = 0;
            while (p < last && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
            if (p == last) {
                n.number = neg ? (v == 0 ? -0.0 : -static_cast<double>(v)) : static_cast<double>(v);
                return n;
            }
        }
        if (FastDecimal(first, last, n.number)) return n;
        // A tiny magnitude reads as zero; a huge one (no JSON number is infinite) is refused.
        std::optional<double> d = ParseDecimalText(std::string_view(first, size_t(last - first)));
        if (!d || !std::isfinite(*d)) return Failed(start);
        n.number = *d;
        return n;
    }

    // [-]digits[.digits][(e|E)[+|-]digits] with at most 19 significant digits, a mantissa below 2^53 and a
    // power of ten within 10^22: one exact multiply or divide, so the result is the correctly rounded one
    // from_chars gives. Anything else is left to the general conversion.
    static bool FastDecimal(const char* p, const char* last, double& out) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const bool neg = *p == '-';
        p += neg;
        uint64_t m = 0;
        int digits = 0, scale = 0;
        const char* d = p;
        for (; p < last && *p >= '0' && *p <= '9'; ++p) {
            m = m * 10 + uint64_t(*p - '0');
            digits += m != 0;
        }
        if (p == d) return false;
        if (p < last && *p == '.') {
            const char* f = ++p;
            for (; p < last && *p >= '0' && *p <= '9'; ++p) {
                m = m * 10 + uint64_t(*p - '0');
                digits += m != 0;
                ++scale;
            }
            if (p == f) return false;
        }
        if (digits > 19) return false;
        int exp = 0;
        if (p < last && (*p == 'e' || *p == 'E')) {
            ++p;
            bool eneg = false;
            if (p < last && (*p == '+' || *p == '-')) eneg = *p++ == '-';
            const char* e = p;
            for (; p < last && *p >= '0' && *p <= '9'; ++p)
                if (exp < 10000) exp = exp * 10 + (*p - '0');
            if (p == e) return false;
            if (eneg) exp = -exp;
        }
        if (p != last || m > (uint64_t(1) << 53)) return false;
        const int e10 = exp - scale;
        if (e10 < -22 || e10 > 22) return false;
        double v = double(m);
        v = e10 < 0 ? v / kPow10[-e10] : v * kPow10[e10];
        out = neg ? -v : v;
        return true;
    }

    std::vector<Shape> shapes_;

    const char* s_;
    size_t n_;
    size_t i_ = 0;
    size_t error_ = 0;
    bool failed_ = false;
    Arena& arena_;
    int maxDepth_;
    Scratch& sc_;
};

}  // namespace

// Replaces the previous content, so earlier views end here whether or not the parse succeeds.
// `errorAt` is written only on failure.
bool JsonDocument::Parse(std::string_view text, size_t& errorAt, int maxDepth) {
    arena_ = std::make_unique<Arena>();
    // Sizes the first block from the text: 100 bytes of text start with a 300-byte block, 10 bytes
    // with the minimum of 256, and the upper limit is 1 MiB.
    arena_->nextBlock = std::clamp<size_t>(text.size() * 3, 256, size_t(1) << 20);
    // The old root pointed into the arena just replaced. It stays null unless the parse succeeds,
    // as the result is gathered in a local first.
    root_ = Node();
    Reader<Arena> reader(text, *arena_, maxDepth);
    Node root;
    if (!reader.Parse(root)) {
        errorAt = reader.ErrorAt();
        // Values parsed before the error are dropped with the arena, leaving a null document that
        // reports no memory use.
        arena_.reset();
        return false;
    }
    root_ = root;
    return true;
}

}  // namespace mrv
