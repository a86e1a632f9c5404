/*
 * Compiles Lua source in a throwaway state, dumps the bytecode to a string and parses that dump
 * for line numbers. DumpReader walks the dump front to back, recursing into nested functions. Its
 * reads go through Byte, Size and Skip, which check the bounds and clear ok_ on an overrun; the
 * loops then stop and the result is dropped.
 */
#include "devtools/chunk_lines.h"

#include <cstdint>
#include <lua.hpp>
#include <vector>

namespace devtools {

namespace {

// Reads the dump of a Lua 5.4 function (ldump.c's layout) and collects the line of every instruction.
class DumpReader {
  public:
    explicit DumpReader(const std::string& data) : d_(data) {}

    bool Read(std::set<int>& lines) {
        // Signature, version, format, check data, sizes of Instruction/Integer/Number, the check integer
        // and number, then the main function's upvalue count.
        static const char kSignature[] = "\x1bLua\x54\x00\x19\x93\r\n\x1a\n";
        if (d_.size() < 32 || d_.compare(0, 12, std::string(kSignature, 12)) != 0) return false;
        // The sizes must be 4, 8 and 8 because Function skips instructions and numeric constants
        // by these widths.
        if (d_[12] != 4 || d_[13] != 8 || d_[14] != 8) return false;
        // The sum is 32, the minimum length checked above, so pos_ starts within the data.
        pos_ = 12 + 3 + 8 + 8 + 1;
        return Function(lines) && ok_;
    }

  private:
    uint8_t Byte() {
        if (pos_ >= d_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(d_[pos_++]);
    }
    // Seven bits per byte, highest group first; the high bit marks the last byte. The bytes 0x01
    // 0x80 give (1 << 7) | 0 = 128.
    uint64_t Size() {
        uint64_t x = 0;
        for (int i = 0; i < 10 && ok_; ++i) {
            uint8_t b = Byte();
            x = (x << 7) | (b & 0x7f);
            if (b & 0x80) return x;
        }
        ok_ = false;
        return 0;
    }
    // Compares with the remaining length, as pos_ + n could wrap around for a huge n.
    void Skip(uint64_t n) {
        if (n > d_.size() - pos_) {
            ok_ = false;
            pos_ = d_.size();
            return;
        }
        pos_ += n;
    }
    // The stored size is the length plus one, and 0 means no string: "abc" is stored as 4,
    // followed by 3 bytes.
    void String() {
        uint64_t n = Size();
        if (n > 0) Skip(n - 1);
    }

    bool Function(std::set<int>& lines) {
        String();  // source
        int line = static_cast<int>(Size());
        Size();  // last line defined
        Skip(1);
        bool vararg = Byte() != 0;
        Skip(1);
        uint64_t code = Size();
        Skip(code * 4);
        for (uint64_t k = Size(); k > 0 && ok_; --k) {
            uint8_t tag = Byte();
            // Other constants, nil and the booleans, consist of the tag alone.
            if (tag == 3 || tag == 19)
                Skip(8);  // integer, float
            else if (tag == 4 || tag == 20)
                String();
        }
        Skip(Size() * 3);  // upvalues
        for (uint64_t p = Size(); p > 0 && ok_; --p)
            if (!Function(lines)) return false;
        uint64_t n = Size();
        std::vector<int8_t> delta(n);
        for (uint64_t i = 0; i < n && ok_; ++i) delta[i] = static_cast<int8_t>(Byte());
        std::vector<std::pair<uint64_t, int>> absolute;
        for (uint64_t a = Size(); a > 0 && ok_; --a) {
            uint64_t pc = Size();
            absolute.emplace_back(pc, static_cast<int>(Size()));
        }
        for (uint64_t v = Size(); v > 0 && ok_; --v) String(), Size(), Size();  // locals
        for (uint64_t u = Size(); u > 0 && ok_; --u) String();                  // upvalue names
        if (!ok_) return false;
        // As the line hook sees them: a vararg function's first instruction (its argument set-up) is not a
        // line of its own.
        size_t next = 0;
        for (uint64_t pc = 0; pc < n; ++pc) {
            if (delta[pc] == -128) {
                while (next < absolute.size() && absolute[next].first < pc) ++next;
                if (next < absolute.size() && absolute[next].first == pc) line = absolute[next].second;
            } else {
                line += delta[pc];
            }
            // Skipped only after line was updated, since later deltas build on it.
            if (pc == 0 && vararg) continue;
            if (line > 0) lines.insert(line);
        }
        return true;
    }

    const std::string& d_;
    size_t pos_ = 0;
    bool ok_ = true;
};

int Collect(lua_State*, const void* p, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
    return 0;
}

}  // namespace

std::optional<std::set<int>> CodeLines(std::string_view source, const std::string& chunkName) {
    lua_State* L = luaL_newstate();
    if (!L) return std::nullopt;
    std::string dump;
    bool loaded = luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") == LUA_OK;
    // The last argument, 0, keeps the debug information; a stripped dump would hold no lines.
    if (loaded) lua_dump(L, Collect, &dump, 0);
    lua_close(L);
    std::set<int> lines;
    if (!loaded || !DumpReader(dump).Read(lines)) return std::nullopt;
    return lines;
}

}  // namespace devtools
