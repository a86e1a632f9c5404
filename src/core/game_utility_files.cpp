/*
 * Reads, writes and copies whole files through POSIX calls, reporting failure as false with an
 * optional reason. A write goes through open, write, fsync, close and rename in that order, and
 * the first step that fails sets the reason and stops the rename. A copy is a full read followed
 * by such a write, so the target is untouched until the source is in memory.
 */
#include "core/game_utility_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/fd_write.h"

namespace mrv {

namespace {

std::string ErrnoText(int e) {
    return std::strerror(e);
}

void SetErr(std::string* err, std::string text) {
    if (err) *err = std::move(text);
}

// A name beside the target that no other writer (thread or process) picks at the same time.
std::string TempNameFor(const std::string& target) {
    // The process id separates processes and the counter separates threads: for "/d/a.bin" process
    // 1234 first picks "/d/.a.bin.tmp-1234-0".
    static std::atomic<unsigned long long> counter{0};
    std::string dir, name = target;
    if (size_t slash = target.find_last_of('/'); slash != std::string::npos) {
        dir = target.substr(0, slash + 1);
        name = target.substr(slash + 1);
    }
    return dir + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, const uint8_t* p, size_t n, std::string* err) {
    if (engine::WriteAll(fd, p, n)) return true;
    SetErr(err, ErrnoText(errno));
    return false;
}

}  // namespace

bool AtomicWriteFile(const std::string& target, std::span<const uint8_t> data, std::string* err) {
    if (target.empty()) {
        SetErr(err, "The path is empty.");
        return false;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetErr(err, "The target is a directory: " + target);
        return false;
    }
    const std::string tmp = TempNameFor(target);
    // O_EXCL refuses a leftover of the same name, and the early return below leaves that file
    // alone. The old target's mode is not carried over.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetErr(err, ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, data.data(), data.size(), err);
    // Without the flush, a crash after the rename could leave the new name on incomplete data.
    if (ok && ::fsync(fd) != 0) {
        SetErr(err, ErrnoText(errno));
        ok = false;
    }
    // Closed even after a failed write; its own error counts only when no earlier reason is set.
    if (::close(fd) != 0 && ok) {
        SetErr(err, ErrnoText(errno));
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        SetErr(err, ErrnoText(errno));
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool AtomicWriteFile(const std::string& target, std::string_view data, std::string* err) {
    return AtomicWriteFile(
        target, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()), err);
}

bool AtomicCopyFile(const std::string& from, const std::string& to, std::string* err) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(from, bytes, err)) return false;
    return AtomicWriteFile(to, bytes, err);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* err) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetErr(err, ErrnoText(errno));
        return false;
    }
    struct stat st {};
    // Checking the open descriptor, not the path, means the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetErr(err, S_ISDIR(st.st_mode) ? std::string("Is a directory") : "Not a regular file");
        ::close(fd);
        return false;
    }
    // The size is a hint: the file may change while it is read, so read until the end.
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            SetErr(err, ErrnoText(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (r == 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    ::close(fd);
    return true;
}

void ClearReadOnly(const std::string& path) {
    struct stat st {};
    // lstat leaves a link's target alone. The mask drops the file-type bits, so 0100444 becomes
    // 0444 and then 0644.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

}  // namespace mrv
