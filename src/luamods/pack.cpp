// require "pack": binary packing of numbers and strings for protocol code.
//
//   pack.pack(fmt, ...)          -> string
//   pack.unpack(fmt, data [, pos]) -> values..., next position
//   pack.size(fmt)                -> byte size of a format without strings
//
// Format items (spaces ignored): '<' little endian (the default), '>' big endian for what follows;
// i1 i2 i4 i8 signed and u1 u2 u4 u8 unsigned integers; f 32-bit float, d 64-bit double;
// s1 s2 s4 a string preceded by its length as an unsigned integer of 1, 2 or 4 bytes.
// Values that do not fit their item, and data too short for the format, are errors.
#include <cstdint>
#include <cstring>
#include <string>

#include "binding/lua_error.h"
#include "binding/protect.h"
#include "luamods/luamods.h"

namespace luamods {
namespace {

using binding::ArgumentError;

// One parsed format item. For 's' the size is that of the length prefix; the string's own bytes
// come on top of it.
struct Item {
    char kind = 0;  // 'i', 'u', 'f', 'd', 's'
    int size = 0;
};

// Reads the next item from fmt at pos, updating the endianness; returns false at the end.
bool NextItem(const std::string& fmt, size_t& pos, bool& little, Item& item) {
    // Leaves pos just past the item returned, so callers loop with the same pos and little. Byte
    // order marks yield no item but stay in force: "u2>u2u4" gives one little endian item and then
    // two big endian ones. The item is only meaningful after a true result.
    while (pos < fmt.size()) {
        char c = fmt[pos++];
        if (c == ' ') continue;
        if (c == '<' || c == '>') {
            little = c == '<';
            continue;
        }
        if (c == 'f' || c == 'd') {
            item = Item{c, c == 'f' ? 4 : 8};
            return true;
        }
        if (c == 'i' || c == 'u' || c == 's') {
            if (pos >= fmt.size())
                throw ArgumentError(std::string("missing size after '") + c + "' in format");
            char d = fmt[pos++];
            // The size is a single digit, and a character that is not a digit gives a number
            // outside the allowed set. "i16" is therefore read as i1 followed by the invalid
            // option '6'.
            int n = d - '0';
            bool ok = c == 's' ? (n == 1 || n == 2 || n == 4) : (n == 1 || n == 2 || n == 4 || n == 8);
            if (!ok) throw ArgumentError(std::string("invalid size '") + d + "' for '" + c + "' in format");
            item = Item{c, n};
            return true;
        }
        throw ArgumentError(std::string("invalid format option '") + c + "'");
    }
    return false;
}

// Writes the low n bytes of v and ignores higher ones. 0x1234 with n = 2 uses shifts 0 and 8 in
// little endian, giving 34 12, and shifts 8 and 0 in big endian, giving 12 34.
void PutUint(std::string& out, uint64_t v, int n, bool little) {
    for (int i = 0; i < n; ++i) {
        int shift = little ? i * 8 : (n - 1 - i) * 8;
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

// The inverse of PutUint. It does no bounds check: the caller must make sure that n bytes are
// readable at p, and n is at most 8.
uint64_t GetUint(const unsigned char* p, int n, bool little) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        int shift = little ? i * 8 : (n - 1 - i) * 8;
        v |= static_cast<uint64_t>(p[i]) << shift;
    }
    return v;
}

lua_Integer ArgInteger(lua_State* L, int idx, int argno) {
    int ok = 0;
    // Lua's conversion also takes floats with an integral value and numeric strings, so 3.0 and
    // "3" pass as 3 while 3.5 is refused.
    lua_Integer v = lua_tointegerx(L, idx, &ok);
    if (!ok)
        throw ArgumentError("bad argument #" + std::to_string(argno) + " to 'pack' (integer expected, got " +
                            luaL_typename(L, idx) + ")");
    return v;
}

// Takes one argument per format item, starting at stack index 2, and collects the bytes in out, so
// an error part way yields no partial string. Arguments left over after the last item are not
// looked at.
int Pack(lua_State* L) {
    return binding::Protected(L, [&] {
        if (lua_type(L, 1) != LUA_TSTRING)
            throw ArgumentError("bad argument #1 to 'pack' (format string expected)");
        std::string fmt = lua_tostring(L, 1);
        std::string out;
        size_t pos = 0;
        bool little = true;
        Item it;
        int arg = 2;
        while (NextItem(fmt, pos, little, it)) {
            if (arg > lua_gettop(L))
                throw ArgumentError("bad argument #" + std::to_string(arg) + " to 'pack' (no value)");
            if (it.kind == 'i' || it.kind == 'u') {
                lua_Integer v = ArgInteger(L, arg, arg);
                // Range check for the narrower items: i1 takes -128 to 127, u1 takes 0 to 255.
                // Eight-byte items skip it, because a Lua integer already has 64 bits and the
                // limit for u8 would need a shift by 64, which is undefined.
                if (it.size < 8) {
                    int64_t lo = it.kind == 'i' ? -(int64_t{1} << (it.size * 8 - 1)) : 0;
                    int64_t hi = it.kind == 'i' ? (int64_t{1} << (it.size * 8 - 1)) - 1
                                                : (int64_t{1} << (it.size * 8)) - 1;
                    if (v < lo || v > hi)
                        throw ArgumentError("bad argument #" + std::to_string(arg) + " to 'pack' (" +
                                            std::to_string(v) + " does not fit " + it.kind +
                                            std::to_string(it.size) + ")");
                }
                // The cast keeps the two's complement bits and PutUint drops the upper bytes: -2
                // as i2 is fffe, written fe ff in little endian.
                PutUint(out, static_cast<uint64_t>(v), it.size, little);
            } else if (it.kind == 'f' || it.kind == 'd') {
                int ok = 0;
                lua_Number n = lua_tonumberx(L, arg, &ok);
                if (!ok)
                    throw ArgumentError("bad argument #" + std::to_string(arg) +
                                        " to 'pack' (number expected)");
                if (it.kind == 'f') {
                    float f = static_cast<float>(n);
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    PutUint(out, bits, 4, little);
                } else {
                    uint64_t bits;
                    std::memcpy(&bits, &n, 8);
                    PutUint(out, bits, 8, little);
                }
            } else {
                // Numbers count as strings here, as is usual in Lua: 12 is packed as the text
                // "12".
                if (!lua_isstring(L, arg))
                    throw ArgumentError("bad argument #" + std::to_string(arg) +
                                        " to 'pack' (string expected)");
                size_t len = 0;
                const char* s = lua_tolstring(L, arg, &len);
                uint64_t limit = it.size == 4 ? 0xffffffffull : (uint64_t{1} << (it.size * 8)) - 1;
                if (len > limit)
                    throw ArgumentError("bad argument #" + std::to_string(arg) + " to 'pack' (string of " +
                                        std::to_string(len) + " bytes too long for s" +
                                        std::to_string(it.size) + ")");
                // The length goes first, so "abc" as s1 becomes 03 61 62 63.
                PutUint(out, len, it.size, little);
                out.append(s, len);
            }
            ++arg;
        }
        lua_pushlstring(L, out.data(), out.size());
        return 1;
    });
}

int Unpack(lua_State* L) {
    return binding::Protected(L, [&] {
        if (lua_type(L, 1) != LUA_TSTRING)
            throw ArgumentError("bad argument #1 to 'unpack' (format string expected)");
        if (lua_type(L, 2) != LUA_TSTRING)
            throw ArgumentError("bad argument #2 to 'unpack' (string expected)");
        std::string fmt = lua_tostring(L, 1);
        size_t len = 0;
        // The pointer stays valid through the loop because the string remains at stack index 2
        // while results are pushed above it.
        const auto* data = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 2, &len));
        lua_Integer start = lua_isnoneornil(L, 3) ? 1 : ArgInteger(L, 3, 3);
        // A start of len + 1 means that nothing is left, so a returned next position can be passed
        // back in even after the last byte. Testing start < 1 first keeps negative numbers out of
        // the unsigned cast.
        if (start < 1 || static_cast<size_t>(start) > len + 1)
            throw ArgumentError("bad argument #3 to 'unpack' (position out of range)");
        size_t at = static_cast<size_t>(start - 1);
        size_t pos = 0;
        bool little = true;
        Item it;
        int pushed = 0;
        // The offset at never exceeds len, since each advance is checked first. The subtraction
        // therefore cannot wrap, and this form avoids an overflow in at + n.
        auto need = [&](size_t n, const Item& item) {
            if (len - at < n)
                throw ArgumentError("data too short for '" + std::string(1, item.kind) +
                                    std::to_string(item.size) + "' at byte " + std::to_string(at + 1));
        };
        while (NextItem(fmt, pos, little, it)) {
            // Two slots: one for this item's value and one kept for the next position pushed after
            // the loop.
            if (!lua_checkstack(L, 2)) throw ArgumentError("too many results to unpack");
            need(static_cast<size_t>(it.size), it);
            uint64_t raw = GetUint(data + at, it.size, little);
            at += static_cast<size_t>(it.size);
            if (it.kind == 'i') {
                int bits = it.size * 8;
                // Sign extension: the left shift puts the item's top bit at bit 63 and the signed
                // right shift copies it down, so the byte fe read as i1 becomes -2.
                int64_t v = bits == 64 ? static_cast<int64_t>(raw)
                                       : static_cast<int64_t>(raw << (64 - bits)) >> (64 - bits);
                lua_pushinteger(L, v);
            } else if (it.kind == 'u') {
                lua_pushinteger(L, static_cast<lua_Integer>(raw));
            } else if (it.kind == 'f') {
                uint32_t b = static_cast<uint32_t>(raw);
                float f;
                std::memcpy(&f, &b, 4);
                lua_pushnumber(L, f);
            } else if (it.kind == 'd') {
                double d;
                std::memcpy(&d, &raw, 8);
                lua_pushnumber(L, d);
            } else {
                // The length comes from the data itself, so it is compared with what remains
                // before the string's bytes are touched.
                if (len - at < raw)
                    throw ArgumentError("data too short for a string of " + std::to_string(raw) +
                                        " bytes at byte " + std::to_string(at + 1));
                lua_pushlstring(L, reinterpret_cast<const char*>(data + at), static_cast<size_t>(raw));
                at += static_cast<size_t>(raw);
            }
            ++pushed;
        }
        // The offset counts from 0 and Lua positions from 1: after a u2 at the start of the data,
        // at is 2 and the result is 3.
        lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
        return pushed + 1;
    });
}

int Size(lua_State* L) {
    return binding::Protected(L, [&] {
        if (lua_type(L, 1) != LUA_TSTRING)
            throw ArgumentError("bad argument #1 to 'size' (format string expected)");
        std::string fmt = lua_tostring(L, 1);
        size_t pos = 0, total = 0;
        bool little = true;
        Item it;
        // Items are packed without padding, so the sizes simply add up: "u2 i4 d" gives 2 + 4 + 8
        // = 14.
        while (NextItem(fmt, pos, little, it)) {
            if (it.kind == 's') throw ArgumentError("strings have no fixed size");
            total += static_cast<size_t>(it.size);
        }
        lua_pushinteger(L, static_cast<lua_Integer>(total));
        return 1;
    });
}

}  // namespace

int OpenPack(lua_State* L) {
    const luaL_Reg fns[] = {{"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    return 1;
}

}  // namespace luamods
