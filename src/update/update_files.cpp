#include "update/update_files.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/logger.h"
#include "lua/lua_manager.h"

namespace mrv {

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool IsSafeDownloadName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name.front() == '/') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':' || c == ',' || c == '|') return false;
    for (std::string_view part : Split(name, '/'))
        if (part.empty() || part == ".") return false;
    return true;
}

std::optional<std::string> SafeDownloadPath(std::string_view root, std::string_view name) {
    if (!IsSafeDownloadName(name) || root.empty()) return std::nullopt;
    namespace fs = std::filesystem;
    fs::path base = fs::path(std::string(root)).lexically_normal();
    fs::path full = (base / std::string(name)).lexically_normal();
    auto rel = full.lexically_relative(base);
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
    std::string out(root);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string RecordEntry(std::string_view name, std::string_view md5) {
    std::string s;
    s.reserve(name.size() + md5.size() + 2);
    s.append(name).append(",").append(md5).append("|");
    return s;
}

std::unordered_map<std::string, std::string> ReadRecordText(std::string_view text) {
    std::unordered_map<std::string, std::string> out;
    for (std::string_view piece : Split(text, '|')) {
        if (piece.empty()) continue;
        auto fields = Split(piece, ',');
        if (fields.size() < 2) continue;
        out.emplace(std::string(fields[0]), std::string(fields[1]));  // the first record of a name counts
    }
    return out;
}

std::unordered_map<std::string, int> ReadSizeList(std::string_view text) {
    std::string body;
    for (char c : Trim(text))
        if (c != '\r') body += c;
    std::unordered_map<std::string, int> out;
    for (std::string_view line : Split(body, '\n')) {
        if (line.empty()) {
            Logger::LogError("line empty!");
            continue;
        }
        auto fields = Split(line, ',');
        if (fields.size() < 2) {
            Logger::LogError("line split err : {0}", std::string(line));
            continue;
        }
        std::string name(fields[0]);
        if (!IsSafeDownloadName(name)) {
            Logger::LogError("refused file name from the server: {0}", name);
            continue;
        }
        std::string_view num = Trim(fields[1]);
        int size = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), size);
        if (num.empty() || ec != std::errc() || p != num.data() + num.size()) {
            Logger::LogError("size TryParse err : {0}", std::string(line));
            size = 0;
        }
        out.emplace(std::move(name), size);
    }
    return out;
}

std::string LuaStringBody(std::string_view text) {
    return EscapeLuaString(std::string(text));
}

}  // namespace mrv
