/*
 * Turns arbitrary bytes into text that can stand between single or double quotes in Lua source,
 * one input byte at a time.
 */
#include "binding/lua_string.h"

#include <cstdio>

namespace binding {

std::string EscapeLuaString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    // Three digits keep a following digit separate: byte 1 before "2" becomes
                    // \0012, which Lua reads as \001 and then 2, whereas \12 would be a single
                    // byte.
                    std::snprintf(buf, sizeof buf, "\\%03u", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out;
}

}  // namespace binding
