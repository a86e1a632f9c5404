/*
 * Checks and converts the text the updaters receive, and clears up after interrupted writes. A
 * name has to pass IsSafeDownloadName before ReadSizeList stores it or SafeDownloadPath joins it
 * to the root, and LeaveOutRemovedDownloads uses that joined path to look for the file on disk.
 * SweepLeftovers walks a folder and lets IsLeftover decide from the file name and, for
 * temporaries, from whether the writing process still exists. State that outlasts a call is the
 * mutex-guarded set of swept folders and the counters in a RepeatedLines object.
 */
#include "update/update_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "assetbundles/res_map.h"
#include "binding/lua_string.h"
#include "core/logger.h"
#include "core/safe_name.h"

namespace mrv {

namespace {

// Eight characters long; IsLeftover and ResumablePartMd5 both use that length as a plain number,
// so change all three together.
constexpr const char* kPartSuffixText = ".mrvpart";

// The pieces are views into `s`, which must outlive them. There is always at least one piece, and
// a trailing separator adds an empty one: "a,1|" split at "|" gives "a,1" and "".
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
    if (name.size() > 255 || name.find("..") != std::string_view::npos) return false;
    if (name.find_first_of(",|") != std::string_view::npos) return false;
    return IsSafeRelativeName(name);
}

std::optional<std::string> SafeDownloadPath(std::string_view root, std::string_view name) {
    if (!IsSafeDownloadName(name) || root.empty()) return std::nullopt;
    namespace fs = std::filesystem;
    // The comparison is purely lexical, so neither path has to exist. The result is built from
    // `root` and `name` as given, not from the normalised forms.
    fs::path base = fs::path(std::string(root)).lexically_normal();
    fs::path full = (base / std::string(name)).lexically_normal();
    auto rel = full.lexically_relative(base);
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
    std::string out(root);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string LeaveOutRemovedDownloads(std::string_view mapText, const std::vector<std::string>& downloaded,
                                     std::string_view root) {
    ResMap map;
    if (!ReadResMap(mapText, map)) return std::string(mapText);
    bool changed = false;
    for (const std::string& name : downloaded) {
        auto path = SafeDownloadPath(root, name);
        std::error_code ec;
        // Remove changes the map, so it comes last and runs only for an accepted path whose file
        // was not found.
        if (path && !std::filesystem::exists(*path, ec) && map.Remove(name)) {
            Logger::Log(
                "{0} was removed after its download: left out of the installed map, fetched at the next "
                "check",
                name);
            changed = true;
        }
    }
    // Writing the map out again only after a change keeps the server's text byte for byte
    // otherwise.
    return changed ? WriteResMap(map) : std::string(mapText);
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
        // Every entry ends in "|", so the last piece of a complete record is empty.
        if (piece.empty()) continue;
        auto fields = Split(piece, ',');
        if (fields.size() < 2) continue;
        out.emplace(std::string(fields[0]), std::string(fields[1]));  // the first record of a name counts
    }
    return out;
}

std::unordered_map<std::string, int> ReadSizeList(std::string_view text) {
    std::string body;
    // Trimming the whole text first keeps a final line end from being reported as an empty line;
    // blank lines in the middle still are.
    for (char c : Trim(text))
        if (c != '\r') body += c;
    std::unordered_map<std::string, int> out;
    // The lines quoting the server's text are cut short and stop after a few KiB; the rest are counted.
    size_t reportBytes = 0, unreported = 0;
    auto report = [&](const char* what, std::string_view text) {
        std::string quoted = QuoteShort(text);
        // Each line is charged 16 bytes beyond its quoted text, so that empty ones use up the
        // budget too: 256 blank lines reach 4096 and the next is only counted.
        if (reportBytes + quoted.size() + 16 > 4096) {
            ++unreported;
            return;
        }
        reportBytes += quoted.size() + 16;
        Logger::LogError("{0}{1}", what, quoted);
    };
    for (std::string_view line : Split(body, '\n')) {
        if (line.empty()) {
            report("line empty!", "");
            continue;
        }
        auto fields = Split(line, ',');
        if (fields.size() < 2) {
            report("line split err : ", line);
            continue;
        }
        std::string name(fields[0]);
        if (!IsSafeDownloadName(name)) {
            report("refused file name from the server: ", name);
            continue;
        }
        std::string_view num = Trim(fields[1]);
        int size = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), size);
        // The whole field must be used up: "12x" stops at "x" with 12 already stored, which is why
        // the size is set back to 0. A number too large for an int also ends here.
        if (num.empty() || ec != std::errc() || p != num.data() + num.size()) {
            report("size TryParse err : ", line);
            size = 0;
        }
        // emplace keeps the entry already there, so the first size listed for a name counts.
        out.emplace(std::move(name), size);
    }
    if (unreported) Logger::LogError("... and {0} more size list errors", unreported);
    return out;
}

std::string LuaStringBody(std::string_view text) {
    return binding::EscapeLuaString(std::string(text));
}

std::string QuoteShort(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
    // back: with a three-byte character at 159 to 161 and a max of 160, it ends at 159 and the
    // character is left out whole.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size()) + " bytes)";
}

std::string_view TrimVersionText(std::string_view text) {
    // The mark has to go first: its bytes are not blanks, so Trim would stop at it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Trim(text);
}

bool IsVersionText(std::string_view text) {
    if (text.empty() || text.size() > 256) return false;
    // Bytes are compared as unsigned, otherwise those of 0x80 and above could count as negative
    // and be refused as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    auto parts = Split(text, '.');
    if (parts.size() < 3) return false;
    // Parts after the third are not parsed, so "1.2.3.beta" passes while "1.2.3a" and "1..3" do
    // not.
    for (int i = 0; i < 3; ++i) {
        std::string_view p = parts[static_cast<size_t>(i)];
        int v = 0;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        if (p.empty() || p.front() == '-' || ec != std::errc() || end != p.data() + p.size()) return false;
    }
    return true;
}

const char* WriteFailureKey(int err) {
    // An exhausted disk quota (EDQUOT) is treated like a full disk.
    return err == ENOSPC || err == EDQUOT ? "temp11" : "temp10";
}

std::string WriteFailureText(int err, const std::string& general, const std::string& full) {
    if (std::string_view(WriteFailureKey(err)) == "temp11") return full;
    const std::string cause = "ErrorCode " + std::to_string(err) + " (" + std::strerror(err) + ")";
    std::string text = general;
    // 11 is the length of "ErrorCode 0". A general text without that phrase gets the cause
    // appended.
    if (size_t at = text.find("ErrorCode 0"); at != std::string::npos) return text.replace(at, 11, cause);
    return text + " " + cause;
}

namespace {

// ".NAME.tmp-PID-N": the PID, or 0 when the name is not of that form.
long TempWriterPid(const std::string& name) {
    // Dashes are searched from the right, so NAME may contain some itself. In ".a.tmp-123-4" they
    // are at 10 and 6, ".tmp" fills 2 to 5, and the PID is "123".
    if (name.size() < 2 || name[0] != '.') return 0;
    size_t dash2 = name.rfind('-');
    if (dash2 == std::string::npos || dash2 + 1 >= name.size()) return 0;
    size_t dash1 = name.rfind('-', dash2 - 1);
    if (dash1 == std::string::npos || dash1 < 5 || name.compare(dash1 - 4, 4, ".tmp") != 0) return 0;
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string_view pid(name.data() + dash1 + 1, dash2 - dash1 - 1);
    if (!digits(pid) || !digits(std::string_view(name).substr(dash2 + 1))) return 0;
    return std::strtol(std::string(pid).c_str(), nullptr, 10);
}

bool IsLeftover(const std::string& name) {
    if (name.size() > 8 && name.compare(name.size() - 8, 8, kPartSuffixText) == 0)
        return ResumablePartMd5(name).empty();
    long pid = TempWriterPid(name);
    // This process may still be writing its own temporaries, so they stay. Zero and negative
    // values must not reach kill, where they address process groups.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    // Signal 0 delivers nothing and only tests for the process. Other errors, such as EPERM for
    // another user's process, mean it exists, so only ESRCH marks a leftover.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string ResumablePartMd5(std::string_view fileName) {
    constexpr size_t kSuffix = 8, kDigest = 32;
    // The 2 stands for the dot before the digest and at least one character of NAME, making 42 the
    // shortest length accepted.
    if (fileName.size() < kSuffix + kDigest + 2 ||
        fileName.compare(fileName.size() - kSuffix, kSuffix, kPartSuffixText) != 0)
        return {};
    std::string_view md5 = fileName.substr(fileName.size() - kSuffix - kDigest, kDigest);
    if (fileName[fileName.size() - kSuffix - kDigest - 1] != '.') return {};
    for (char c : md5)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    return std::string(md5);
}

int SweepLeftovers(const std::string& folder, bool recursive) {
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        std::lock_guard guard(lock);
        // The folder is recorded before the walk, so a failed walk is not retried. `recursive` is
        // not part of the key: the first call for a folder decides the depth.
        if (!swept.insert(folder).second) return 0;
    }
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    auto visit = [&](const fs::directory_entry& e) {
        // A failure on one entry stays in `fe` and skips that entry, whereas an error in `ec` ends
        // the walk.
        std::error_code fe;
        if (!e.is_regular_file(fe)) return;
        std::string name = e.path().filename().string();
        if (!IsLeftover(name)) return;
        if (fs::remove(e.path(), fe)) {
            ++removed;
            Logger::Log("removed a leftover of an earlier run: {0}", e.path().string());
        }
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            visit(*it);
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            visit(*it);
    }
    return removed;
}

void RepeatedLines::Error(const std::string& line) {
    if (line == last_) {
        ++repeats_;
        // Finds the first power of ten not below the count: 10 repeats give 10 and a report, 11
        // give 100 and none. The first occurrence is not a repeat.
        long long p = 10;
        while (p < repeats_) p *= 10;
        if (p == repeats_) Report();
        return;
    }
    // Must run before the new line is logged, because the pending count refers to "the line
    // above".
    Reset();
    last_ = line;
    Logger::LogErrorText(line);
}

void RepeatedLines::Report() {
    Logger::LogError("the line above repeated {0} more times", repeats_);
    reported_ = repeats_;
}

void RepeatedLines::Reset() {
    // Reports the total, not the increase: after 25 repeats, 10 was reported earlier and 25 is
    // reported here.
    if (repeats_ != reported_) Report();
    last_.clear();
    repeats_ = reported_ = 0;
}

}  // namespace mrv
