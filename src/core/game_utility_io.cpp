// Reads, writes, copies, moves and deletes of GameUtility.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/game_utility.h"
#include "core/game_utility_files.h"
#include "core/logger.h"
#include "engine/base/utf8.h"

namespace fs = std::filesystem;

namespace {

// What the platform calls "the file exists": a regular file, following links. Folders do not count.
bool FileExists(const std::string& path) {
    struct stat st {};
    // Any stat error, a dangling link included, counts as missing. Reads then return nullopt,
    // while rename and delete see nothing to do and return true.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateParentDirs(const std::string& file, std::string& err) {
    fs::path parent = fs::path(file).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(parent, ec)) return true;
    // Success is judged by ec, because the return value is also false when another thread has just
    // made the folder.
    fs::create_directories(parent, ec);
    if (ec) err = ec.message();
    return !ec;
}

// Turns 16-bit units into UTF-8, joining surrogate pairs: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A surrogate without its partner goes to AppendUtf8 unchanged. An odd last byte
// becomes one U+FFFD.
std::string FromUtf16(const uint8_t* p, size_t n, bool bigEndian) {
    std::string out;
    out.reserve(n);
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (uint32_t(p[i]) << 8) | p[i + 1] : (uint32_t(p[i + 1]) << 8) | p[i];
    };
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint32_t u = unit(i);
        // The pair needs two more bytes after this unit, so a high surrogate at the very end does
        // not read past the buffer.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        engine::AppendUtf8(out, u);
    }
    if (n % 2) engine::AppendUtf8(out, 0xFFFD);
    return out;
}

// Four bytes make one code point: 00 F6 01 00 in little-endian order gives 0x1F600. One to three
// bytes left over become a single U+FFFD.
std::string FromUtf32(const uint8_t* p, size_t n, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i + 3 < n; i += 4) {
        uint32_t cp =
            bigEndian
                ? (uint32_t(p[i]) << 24) | (uint32_t(p[i + 1]) << 16) | (uint32_t(p[i + 2]) << 8) | p[i + 3]
                : (uint32_t(p[i + 3]) << 24) | (uint32_t(p[i + 2]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i];
        engine::AppendUtf8(out, cp);
    }
    if (n % 4) engine::AppendUtf8(out, 0xFFFD);
    return out;
}

// The text of a file's bytes: a byte-order mark picks the encoding, UTF-8 otherwise.
std::string DecodeText(const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    const size_t n = b.size();
    // The four-byte marks come first because FF FE also begins the UTF-32 mark FF FE 00 00; tested
    // the other way round, such a file would be read as UTF-16.
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0)
        return FromUtf32(p + 4, n - 4, false);
    if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF)
        return FromUtf32(p + 4, n - 4, true);
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return std::string(b.begin() + 3, b.end());
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return FromUtf16(p + 2, n - 2, false);
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return FromUtf16(p + 2, n - 2, true);
    // Without a mark the bytes pass through with no check that they are valid UTF-8, and an empty
    // file gives an empty string.
    return std::string(b.begin(), b.end());
}

// Lines end at "\r\n", "\n" or "\r"; a final line ending does not start another line.
std::vector<std::string> SplitLines(const std::string& text) {
    // "a\r\nb\n" gives "a" and "b": the pair at index 1 moves i on by 2 to 3, and after the last
    // ending start equals the size, so nothing more is added. "a\n\nb" keeps its empty middle
    // line.
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text, start, i - start);
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

// Reads `inFile` for the three read operations: nullopt without a log line when there is nothing to read.
std::optional<std::vector<uint8_t>> ReadForSafe(std::string_view inFile, const char* op) {
    const std::string path(inFile);
    if (!FileExists(path)) return std::nullopt;
    mrv::ClearReadOnly(path);
    std::vector<uint8_t> bytes;
    std::string err;
    if (!mrv::ReadWholeFile(path, bytes, &err)) {
        Logger::LogError("{0} failed! path = {1} with err = {2}", op, path, err);
        return std::nullopt;
    }
    return bytes;
}

bool WriteForSafe(std::string_view outFile, std::span<const uint8_t> data, std::string& err) {
    const std::string path(outFile);
    if (!CreateParentDirs(path, err)) return false;
    mrv::ClearReadOnly(path);
    return mrv::AtomicWriteFile(path, data, &err);
}

std::span<const uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

struct PendingWrites {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

PendingWrites& Pending() {
    static PendingWrites* p = new PendingWrites;  // outlives detached writers at exit
    return *p;
}

}  // namespace

std::optional<std::vector<uint8_t>> GameUtility::SafeReadAllBytes(std::string_view inFile) {
    return ReadForSafe(inFile, "SafeReadAllBytes");
}

std::optional<std::vector<std::string>> GameUtility::SafeReadAllLines(std::string_view inFile) {
    auto bytes = ReadForSafe(inFile, "SafeReadAllLines");
    if (!bytes) return std::nullopt;
    return SplitLines(DecodeText(*bytes));
}

std::optional<std::string> GameUtility::SafeReadAllText(std::string_view inFile) {
    auto bytes = ReadForSafe(inFile, "SafeReadAllText");
    if (!bytes) return std::nullopt;
    return DecodeText(*bytes);
}

bool GameUtility::SafeWriteAllBytes(std::string_view outFile, std::span<const uint8_t> outBytes) {
    if (outFile.empty()) return false;
    std::string err;
    return WriteForSafe(outFile, outBytes, err);
}

// Each line, the last included, gets a "\n": {"a", "b"} becomes "a\nb\n", which SplitLines turns
// back into two lines. A line that itself holds a line ending comes back as more than one. An
// empty list writes an empty file.
bool GameUtility::SafeWriteAllLines(std::string_view outFile, const std::vector<std::string>& outLines) {
    if (outFile.empty()) return false;
    std::string text;
    for (const auto& line : outLines) {
        text += line;
        text += '\n';
    }
    std::string err;
    if (WriteForSafe(outFile, AsBytes(text), err)) return true;
    Logger::LogError("SafeWriteAllLines failed! path = {0} with err = {1}", outFile, err);
    return false;
}

bool GameUtility::SafeWriteAllText(std::string_view outFile, std::string_view text) {
    if (outFile.empty()) return false;
    std::string err;
    if (WriteForSafe(outFile, AsBytes(text), err)) return true;
    Logger::LogError("SafeWriteAllText failed! path = {0} with err = {1}", outFile, err);
    return false;
}

// True means only that the thread was started. No parent folder is created here, so it must
// already exist. Two writes to one path may finish in either order, and the later rename wins.
bool GameUtility::UnSafeWriteAllBytesAsync(std::string_view outFile, std::span<const uint8_t> outBytes) {
    if (outFile.empty()) return false;
    PendingWrites& pending = Pending();
    {
        // Counted before the thread starts, so a WaitForBackgroundWrites call right after this
        // method returns cannot miss the write.
        std::lock_guard lock(pending.mutex);
        ++pending.count;
    }
    auto finish = [&pending] {
        std::lock_guard lock(pending.mutex);
        if (--pending.count == 0) pending.done.notify_all();
    };
    try {
        // The thread owns copies because the caller's view and span may be gone by the time it
        // runs.
        std::thread([path = std::string(outFile),
                     bytes = std::vector<uint8_t>(outBytes.begin(), outBytes.end()), finish] {
            mrv::AtomicWriteFile(path, bytes);
            finish();
        }).detach();
    } catch (const std::system_error&) {
        // No thread will run finish, so the count is taken back here; otherwise
        // WaitForBackgroundWrites would block for good.
        finish();
        return false;
    }
    return true;
}

bool GameUtility::SafeCopyFile(std::string_view fromFile, std::string_view toFile) {
    if (fromFile.empty() || toFile.empty()) return false;
    const std::string from(fromFile), to(toFile);
    if (!FileExists(from)) return false;
    std::string err;
    if (CreateParentDirs(to, err)) {
        mrv::ClearReadOnly(to);
        if (mrv::AtomicCopyFile(from, to, &err)) return true;
    }
    Logger::LogError("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", from, to, err);
    return false;
}

bool GameUtility::SafeRenameFile(std::string_view sourceFileName, std::string_view destFileName) {
    if (sourceFileName.empty()) return false;
    const std::string from(sourceFileName), to(destFileName);
    // A source that is already gone counts as done, even with an empty destination.
    if (!FileExists(from)) return true;
    mrv::ClearReadOnly(from);
    std::string err;
    struct stat st {};
    if (to.empty()) {
        err = "The destination path is empty.";
    } else if (::lstat(to.c_str(), &st) == 0) {
        // Refused here because rename would silently replace an existing file. lstat also counts a
        // dangling link as existing.
        err = "Cannot create a file when that file already exists.";
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    } else if (errno == EXDEV) {
        // Another file system: copy whole, then remove the source.
        if (mrv::AtomicCopyFile(from, to, &err)) {
            // If the source cannot be removed, the finished copy stays and the call reports
            // failure.
            if (::unlink(from.c_str()) == 0) return true;
            err = std::strerror(errno);
        }
    } else {
        err = std::strerror(errno);
    }
    Logger::LogError("SafeRenameFile failed! path = {0} with err: {1}", from, err);
    return false;
}

bool GameUtility::SafeDeleteFile(std::string_view filePath) {
    const std::string path(filePath);
    // Deleting can be repeated: a missing file is success, and so is a folder, which stays in
    // place. For a link to a file, unlink removes the link and not its target.
    if (!FileExists(path)) return true;
    mrv::ClearReadOnly(path);
    if (::unlink(path.c_str()) == 0) return true;
    Logger::LogError("SafeDeleteFile failed! path = {0} with err: {1}", path, std::strerror(errno));
    return false;
}

void mrv::WaitForBackgroundWrites() {
    PendingWrites& pending = Pending();
    std::unique_lock lock(pending.mutex);
    // The condition is checked under the mutex before sleeping, so this returns at once when count
    // is already 0. finish wakes it only on reaching 0.
    pending.done.wait(lock, [&] { return pending.count == 0; });
}
