/*
 * Checks a name in two passes, first for forbidden characters, then part by part between slashes:
 * "a//b" and "a/" fail on an empty part, while "a/..b" passes.
 */
#include "core/safe_name.h"

namespace mrv {

bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    std::size_t pos = 0;
    while (true) {
        std::size_t slash = name.find('/', pos);
        std::string_view part = name.substr(pos, slash == std::string_view::npos ? name.npos : slash - pos);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        pos = slash + 1;
    }
}

}  // namespace mrv
