// The arena, the views and the reader of JsonDocument.
#include "util/json_document.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/utf8.h"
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

    // Returns uninitialised or unused space for n bytes at the given alignment. Callers copy plain
    // data into it, since no destructor is ever run for the contents.
    void* Alloc(size_t n, size_t align) {
        // With align 8 and cur at an address ending 5 past a multiple of 8, pad is 3. The outer
        // modulo turns a full 8 into 0 when cur is already aligned.
        size_t pad = (align - reinterpret_cast<uintptr_t>(cur) % align) % align;
        if (!cur || pad + n > left) {
            // A large request gets a block of its own; the current block stays in use for small ones.
            if (n > nextBlock / 4) {
                blocks.push_back(std::make_unique<char[]>(n));
                total += n;
                return blocks.back().get();
            }
            // Here n is at most a quarter of nextBlock, so it surely fits. A fresh char array from
            // new is aligned for ordinary types, which is why pad drops to 0 below.
            blocks.push_back(std::make_unique<char[]>(nextBlock));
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

// Recursive descent over the text, writing finished strings and child arrays to the arena. The
// arena type is a template parameter because JsonDocument::Arena is private and can't be named
// from here. Once a method returns false, its callers pass that on without parsing further.
template <class Arena>
class Reader {
  public:
    Reader(std::string_view text, Arena& arena, int maxDepth)
        : s_(text.data()), n_(text.size()), arena_(arena), maxDepth_(maxDepth), sc_(t_scratch) {
        // A failed parse leaves its unfinished children behind, so the stacks are emptied at the
        // start. Clearing keeps their capacity for reuse.
        sc_.nodes.clear();
        sc_.members.clear();
    }

    bool Parse(Node& out) { return ParseValue(out, 0); }
    size_t ErrorAt() const { return error_; }

  private:
    // Records the offset and returns false, so a caller can fail in one statement. Outer levels
    // just return false, which keeps the innermost position.
    bool Fail(size_t at) {
        error_ = at;
        return false;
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

    // Chooses the parser by the first character. `depth` is the number of containers around this
    // value: with maxDepth 1, "[1]" is accepted and "[[1]]" fails at offset 1, while maxDepth 0
    // allows scalars only.
    bool ParseValue(Node& out, int depth) {
        SkipWhitespace();
        if (i_ >= n_) return Fail(n_);
        const char c = s_[i_];
        switch (c) {
            case '{':
                return ParseObject(out, depth + 1);
            case '[':
                return ParseArray(out, depth + 1);
            case '"':
                out.kind = Kind::String;
                return ParseString(out.chars, out.size);
            case 't':
                if (!MatchWord("true", 4)) return Fail(i_);
                out.kind = Kind::True;
                return true;
            case 'f':
                if (!MatchWord("false", 5)) return Fail(i_);
                out.kind = Kind::False;
                return true;
            case 'n':
                if (!MatchWord("null", 4)) return Fail(i_);
                out.kind = Kind::Null;
                return true;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
                return Fail(i_);
        }
    }

    bool ParseObject(Node& out, int depth) {
        if (depth > maxDepth_) return Fail(i_);
        ++i_;  // '{'
        out.kind = Kind::Object;
        out.size = 0;
        out.members = nullptr;
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == '}') {
            ++i_;
            return true;
        }
        // Entries below base belong to enclosing objects and must not be touched by this one.
        const size_t base = sc_.members.size();
        for (;;) {
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] != '"') return Fail(i_);
            // A local, not a slot in the stack: parsing the value may push members of nested
            // objects and reallocate the vector, which would leave a reference into it dangling.
            Member m;
            if (!ParseString(m.key, m.keyLength)) return false;
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] != ':') return Fail(i_);
            ++i_;
            if (!ParseValue(m.value, depth)) return false;
            sc_.members.push_back(m);
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] == ',') {
                ++i_;
                // The next round demands a quote, so a comma right before '}' is refused.
                continue;
            }
            if (s_[i_] == '}') {
                ++i_;
                return CloseObject(out, base);
            }
            return Fail(i_);
        }
    }

    // Members in key order; of a repeated key only the last stays.
    bool CloseObject(Node& out, size_t base) {
        auto first = sc_.members.begin() + static_cast<std::ptrdiff_t>(base);
        auto last = sc_.members.end();
        auto key = [](const Member& m) { return std::string_view(m.key, m.keyLength); };
        bool sorted = true;
        // The comparison is strict, so equal neighbours also count as unsorted and reach the code
        // that removes repeats. Input already in order skips the sort.
        for (auto it = first; it + 1 < last; ++it)
            if (!(key(*it) < key(*(it + 1)))) {
                sorted = false;
                break;
            }
        if (!sorted) {
            // The sort must be stable, as equal keys have to keep their text order for the last
            // one to win. Keys b=1, a=2, b=3 become a=2, b=1, b=3, and the loop then keeps a=2 and
            // b=3.
            std::stable_sort(first, last, [&](const Member& a, const Member& b) { return key(a) < key(b); });
            auto keep = first;
            for (auto it = first; it != last; ++it) {
                if (it + 1 != last && key(*it) == key(*(it + 1))) continue;  // a later one follows
                *keep++ = *it;
            }
            sc_.members.erase(keep, last);
        }
        const size_t count = sc_.members.size() - base;
        if (count > UINT32_MAX) return Fail(i_);
        auto* dst = static_cast<Member*>(arena_.Alloc(count * sizeof(Member), alignof(Member)));
        // A bytewise copy is enough: a member holds only numbers and pointers, and the keys and
        // children it points to are in the arena already.
        std::memcpy(static_cast<void*>(dst), sc_.members.data() + base, count * sizeof(Member));
        // Pops this object's members, leaving the parent's on top of the stack.
        sc_.members.resize(base);
        out.size = static_cast<uint32_t>(count);
        out.members = dst;
        return true;
    }

    bool ParseArray(Node& out, int depth) {
        if (depth > maxDepth_) return Fail(i_);
        ++i_;  // '['
        out.kind = Kind::Array;
        out.size = 0;
        out.elements = nullptr;
        SkipWhitespace();
        if (i_ < n_ && s_[i_] == ']') {
            ++i_;
            return true;
        }
        // Elements gather on the scratch stack shared by all levels and move to the arena at the end.
        const size_t base = sc_.nodes.size();
        for (;;) {
            // Kept outside the stack while it is parsed, since a nested array may reallocate
            // sc_.nodes.
            Node element;
            if (!ParseValue(element, depth)) return false;
            sc_.nodes.push_back(element);
            SkipWhitespace();
            if (i_ >= n_) return Fail(n_);
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                ++i_;
                // For "[1,[2,3],4]" the inner array starts at base 1, moves two nodes to the arena
                // and shrinks the stack back to 1. Its own node is then pushed as the outer
                // array's second element, so the outer count ends at 3.
                const size_t count = sc_.nodes.size() - base;
                if (count > UINT32_MAX) return Fail(i_);
                auto* dst = static_cast<Node*>(arena_.Alloc(count * sizeof(Node), alignof(Node)));
                std::memcpy(static_cast<void*>(dst), sc_.nodes.data() + base, count * sizeof(Node));
                sc_.nodes.resize(base);
                out.size = static_cast<uint32_t>(count);
                out.elements = dst;
                return true;
            }
            return Fail(i_);
        }
    }

    const char* Store(const char* p, size_t len) {
        // An empty string still takes one byte, so its pointer is never null. No terminator is
        // written; the length travels beside the pointer.
        auto* dst = static_cast<char*>(arena_.Alloc(len ? len : 1, 1));
        if (len) std::memcpy(dst, p, len);
        return dst;
    }

    // At the opening quote; leaves i_ after the closing one. A string without escapes or bytes past
    // ASCII is copied once, straight into the arena.
    bool ParseString(const char*& chars, uint32_t& length) {
        const size_t start = ++i_;
        while (i_ < n_) {
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++i_;
        }
        if (i_ < n_ && s_[i_] == '"') {
            const size_t len = i_ - start;
            if (len > UINT32_MAX) return Fail(start);
            chars = Store(s_ + start, len);
            length = static_cast<uint32_t>(len);
            ++i_;
            return true;
        }
        // The buffer is shared by every string of the parse. That works because strings don't nest
        // and Store copies the result out before the next one begins. The plain part scanned so
        // far is kept, and ParseEscaped continues from i_.
        std::string& out = sc_.text;
        out.assign(s_ + start, i_ - start);
        if (!ParseEscaped(out)) return false;
        if (out.size() > UINT32_MAX) return Fail(start);
        chars = Store(out.data(), out.size());
        length = static_cast<uint32_t>(out.size());
        return true;
    }

    // Each round appends a run of plain bytes, then handles what stopped it: the closing quote,
    // one escape, or an error. Expects i_ to be inside the string and leaves it after the closing
    // quote.
    bool ParseEscaped(std::string& out) {
        for (;;) {
            size_t start = i_;
            bool wide = false;
            while (i_ < n_) {
                const auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20) break;
                // Noting whether the run has bytes past ASCII lets pure ASCII runs skip the UTF-8
                // check.
                wide |= c >= 0x80;
                ++i_;
            }
            // Malformed UTF-8 reads as U+FFFD, as it would once the bytes were decoded to text.
            if (wide) {
                AppendValidUtf8(out, std::string_view(s_ + start, i_ - start));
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
            // Errors within an escape are reported at its backslash, not at the character that
            // broke it.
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
                        // Looking for the second half moves i_, so the position is saved to undo
                        // that when no low surrogate follows.
                        size_t save = i_;
                        if (n_ - i_ >= 6 && s_[i_] == '\\' && s_[i_ + 1] == 'u' && (i_ += 2, ReadHex4(lo)) &&
                            lo >= 0xDC00 && lo <= 0xDFFF) {
                            // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 +
                            // 0x200 = 0x1F600.
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            i_ = save;
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone low surrogate has no UTF-8 form
                    }
                    AppendUtf8(out, cp);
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
    bool ParseNumber(Node& out) {
        // ParseValue has seen a '-' or a digit here, so the run has at least one character and
        // *first can be read.
        const size_t start = i_;
        while (i_ < n_ && IsNumberChar(s_[i_])) ++i_;
        const char* first = s_ + start;
        const char* last = s_ + i_;
        out.kind = Kind::Number;
        // Short integers (the common case) are exact in a double: no general conversion needed.
        if (const bool neg = *first == '-'; last - first - neg > 0 && last - first - neg <= 15) {
            const char* p = first + neg;
            long long v = 0;
            while (p < last && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
            if (p == last) {
                // An integer has no negative zero, so "-0" needs its own case to keep the sign.
                out.number = neg ? (v == 0 ? -0.0 : -static_cast<double>(v)) : static_cast<double>(v);
                return true;
            }
        }
        // A tiny magnitude reads as zero; a huge one (no JSON number is infinite) is refused.
        std::optional<double> d = ParseDecimalText(std::string_view(first, size_t(last - first)));
        // The run was gathered without regard to grammar, so "1-2" is refused here because the
        // conversion doesn't consume it all. "1e999" reads as infinity and is refused too.
        if (!d || !std::isfinite(*d)) return Fail(start);
        out.number = *d;
        return true;
    }

    const char* s_;
    size_t n_;
    // Offset of the next unread byte, at most n_.
    size_t i_ = 0;
    size_t error_ = 0;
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
