// file:// addresses and plain paths: read on the worker thread in chunks, with progress and abort checks.
#include <fcntl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/bundle/bundle_buffers.h"
#include "engine/web/web_file_sink.h"
#include "engine/web/web_transfer.h"
#include "engine/web/web_worker.h"

namespace engine {
namespace {

// The chunk loop moves 64 KiB at a time; the direct read into memory takes 16 of these, 1 MiB, per
// call. An abort is noticed between reads, so these sizes bound how much is still read after one.
constexpr size_t kChunk = size_t{64} * 1024;
constexpr uint64_t kMaxMemoryBody = uint64_t{1} << 30;

// The value of one hex digit ('7' is 7, 'b' and 'B' are 11), or -1 for anything else, which
// LocalPath uses to tell a real escape from a bare percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "file:///a/b%20c" and "file://localhost/a" name local files; anything else is a plain path.
std::string LocalPath(const std::string& url) {
    // Too short to hold the 7 characters of the scheme. A plain path goes back untouched, so a '%'
    // in its name is not decoded.
    if (url.size() < 7) return url;
    std::string scheme = url.substr(0, 7);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file://") return url;
    std::string rest = url.substr(7);
    // Drops the 9 letters of the host and keeps the slash after it: "localhost/a" becomes "/a".
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must exist and be hex: "%20" gives 2 * 16 + 0 = 32, a space, while "%zz" or
        // a "%2" at the end is copied as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
            i += 2;
        } else {
            out.push_back(rest[i]);
        }
    }
    return out;
}

// Ends the transfer: settles the temporary file, lets an abort override the result, then sets
// finished last. It locks t.mutex itself, so callers must not hold it. An empty `tmp` means there
// is no file to settle.
void Publish(WebTransfer& t, WebRequestResult r, std::string err, std::vector<uint8_t> body, uint64_t got,
             const std::string& tmp, const std::string& finalPath) {
    std::lock_guard lock(t.mutex);
    if (!tmp.empty()) {
        // The move into place and the result share one lock, so whoever sees finished under it
        // also finds the file settled. After an abort the temporary is removed instead of moved.
        bool ok = r == WebRequestResult::Success && !t.abort;
        std::string commitErr;
        if (!CommitDownloadFile(tmp, finalPath, ok, commitErr) && ok) {
            r = WebRequestResult::DataError;
            err = commitErr;
        }
    }
    if (t.abort) {
        r = WebRequestResult::ConnectionError;
        err = "Request aborted";
    }
    t.received = got;
    t.result = r;
    t.error = std::move(err);
    t.body = std::move(body);
    t.finished = true;
}

void ReadFile(WebTransfer& t, const WebTransferSpec& spec) {
    // Whoever sets claimed first owns the transfer. If it was already set, nothing is opened and
    // the request ends as aborted.
    if (t.claimed.exchange(true)) {
        Publish(t, WebRequestResult::ConnectionError, "Request aborted", {}, 0, {}, {});
        return;
    }
    std::string path = LocalPath(spec.url);
    std::error_code ec;
    // On Linux fopen can open a folder for reading and only the read fails, so folders are turned
    // away here with a clear message.
    if (std::filesystem::is_directory(path, ec)) {
        Publish(t, WebRequestResult::ConnectionError, "Cannot read a folder: " + path, {}, 0, {}, {});
        return;
    }
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        Publish(t, WebRequestResult::ConnectionError,
                "Cannot open file " + path + ": " + std::strerror(errno), {}, 0, {}, {});
        return;
    }
    auto size = std::filesystem::file_size(path, ec);
    // -1 stands for an unknown size: the size checks below then pass and the direct read is
    // skipped, which leaves the limits to the chunk loop.
    int64_t total = ec ? -1 : static_cast<int64_t>(size);
    t.started = true;
    // Refused before a byte is read or a file created. The limit is inclusive (with 100, a file of
    // 100 bytes passes and 101 fails), and a negative maxBytes means no limit.
    if (spec.maxBytes >= 0 && total > spec.maxBytes) {
        std::fclose(in);
        {
            std::lock_guard lock(t.mutex);
            t.tooLarge = true;
        }
        Publish(t, WebRequestResult::DataError, TooLargeText(spec.maxBytes), {}, 0, {}, {});
        return;
    }
    std::string tmp;
    FILE* out = nullptr;
    if (!spec.downloadFile.empty()) {
        tmp = TempDownloadPath(spec.downloadFile, spec.downloadDirect);
        out = tmp.empty() ? nullptr : std::fopen(tmp.c_str(), "wb");
        if (!out) {
            // Saved at once, because closing the input may change errno.
            int e = errno;
            std::fclose(in);
            {
                std::lock_guard lock(t.mutex);
                t.writeErrno = e;
            }
            Publish(t, WebRequestResult::DataError,
                    "Cannot create the download file " + spec.downloadFile + ": " + std::strerror(e) +
                        " (errno " + std::to_string(e) + ")",
                    {}, 0, {}, {});
            return;
        }
    } else if (!spec.sink && total > static_cast<int64_t>(kMaxMemoryBody)) {
        // Checked before the body is allocated; a file of exactly 1 GiB still passes.
        std::fclose(in);
        Publish(t, WebRequestResult::DataError, "File too large to keep in memory: " + path, {}, 0, {}, {});
        return;
    }
    std::vector<uint8_t> body;
    uint64_t got = 0;
    BodyDigest digest;
    const bool hash = spec.computeMd5 || spec.verifyBody;
    if (hash) digest.Start();
    int writeErrno = 0;
    WebRequestResult r = WebRequestResult::Success;
    std::string err;
    if (!out && !spec.sink && total > 0) {
        // Into memory: straight into the body at its final size (no chunk copies), in the memory of a bundle
        // let go when there is some; what a growing file adds past the size seen at the start follows through
        // the chunk loop.
        body = BundleBuffers::Take(static_cast<size_t>(total));
        // A file of 2.5 MiB takes three reads: 1 MiB, 1 MiB and 512 KiB. A short read means the
        // file shrank or failed, and ferror below tells which.
        while (got < static_cast<uint64_t>(total) && !t.abort) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk * 16, uint64_t(total) - got));
            size_t n = std::fread(body.data() + got, 1, want, in);
            got += n;
            t.Progress(got, total);
            if (n < want) break;
        }
        // Cuts off what was never filled after an abort, an error or a file that shrank, so the
        // body holds only bytes really read.
        body.resize(static_cast<size_t>(got));
        if (std::ferror(in)) {
            r = WebRequestResult::ConnectionError;
            err = "Cannot read file " + path;
        }
    }
    std::vector<uint8_t> chunk(kChunk);
    // Handles downloads, sinks and files of unknown or zero size. After a full direct read it
    // normally gets 0 bytes at once and ends.
    for (; r == WebRequestResult::Success;) {
        if (t.abort) break;
        size_t n = std::fread(chunk.data(), 1, chunk.size(), in);
        if (n == 0) {
            if (std::ferror(in)) {
                r = WebRequestResult::ConnectionError;
                err = "Cannot read file " + path;
            }
            break;
        }
        // Tested again per chunk, since the file may grow or its size be unknown. With a limit of
        // 100000 the second full chunk would make 131072, so it is refused before it is stored or
        // counted.
        if (spec.maxBytes >= 0 && got + n > static_cast<uint64_t>(spec.maxBytes)) {
            r = WebRequestResult::DataError;
            err = TooLargeText(spec.maxBytes);
            std::lock_guard lock(t.mutex);
            t.tooLarge = true;
            break;
        }
        if (hash) digest.Update(chunk.data(), n);
        if (spec.sink) {
            // `err` goes to the sink so that a reason it leaves there is published with the
            // DataError.
            if (!spec.sink->Write(chunk.data(), n, err)) {
                r = WebRequestResult::DataError;
                break;
            }
        } else if (out) {
            if (std::fwrite(chunk.data(), 1, n, out) != n) {
                writeErrno = errno;
                r = WebRequestResult::DataError;
                err = "Failed to write the download file " + spec.downloadFile + ": " +
                      std::strerror(writeErrno) + " (errno " + std::to_string(writeErrno) + ")";
                break;
            }
        } else {
            if (body.size() + n > kMaxMemoryBody) {
                r = WebRequestResult::DataError;
                err = "File too large to keep in memory: " + path;
                break;
            }
            body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        }
        got += n;
        t.Progress(got, total);
    }
    std::fclose(in);
    // The sink's end is called only for a complete body, not after a failure or an abort, and it
    // can still turn the success into a DataError.
    if (spec.sink && r == WebRequestResult::Success && !t.abort && !spec.sink->Finish(err))
        r = WebRequestResult::DataError;
    // fclose writes out what stdio still buffers, so a full disk may show only here. It stands
    // before the test of `r` so that the file is closed on failed transfers too.
    if (out && std::fclose(out) != 0 && r == WebRequestResult::Success) {
        writeErrno = errno;
        r = WebRequestResult::DataError;
        err = "Failed to write the download file " + spec.downloadFile + ": " + std::strerror(writeErrno) +
              " (errno " + std::to_string(writeErrno) + ")";
    }
    std::string md5 = r == WebRequestResult::Success && hash ? digest.FinishHex() : std::string();
    bool refused = false;
    if (out && r == WebRequestResult::Success && (spec.verifyBody || !spec.installPath.empty())) {
        // The same end as an http download's: checked, then moved into place by this thread.
        TransferOutcome o;
        FileSink::Conclude(spec, tmp, got, md5, o, false);
        r = o.result;
        err = std::move(o.error);
        refused = o.refused;
        if (o.writeErrno) writeErrno = o.writeErrno;
        // Conclude has already removed the file when it fails; an empty name keeps Publish from
        // settling it again.
        if (r != WebRequestResult::Success) tmp.clear();
    }
    {
        // Set before Publish raises finished, so a poller that sees the end finds these fields
        // ready. The block releases the lock first because Publish takes the same mutex.
        std::lock_guard lock(t.mutex);
        t.writeErrno = writeErrno;
        t.refused = refused;
        if (r == WebRequestResult::Success && spec.computeMd5) t.md5 = md5;
    }
    Publish(t, r, std::move(err), std::move(body), got, tmp, spec.downloadFile);
}

// Atomic because both the network thread and the file worker draw names from it.
std::atomic<uint64_t> g_tempCounter{0};

}  // namespace

void StartFileTransfer(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
    // Reads into memory (bundle files among them) run side by side; copies to a file keep their order.
    const bool toMemory = spec.downloadFile.empty();
    // The job holds its own reference to the transfer, which keeps it alive until the read has
    // published.
    auto job = [t = std::move(t), spec = std::move(spec)] { ReadFile(*t, spec); };
    if (toMemory)
        WebWorker::PostParallel(std::move(job));
    else
        WebWorker::Post(std::move(job));
}

// Also makes the target's folder. An error there is dropped, as opening the file then fails and
// reports it.
std::string TempDownloadPath(const std::string& finalPath, bool direct) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(finalPath);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    return TempDownloadName(finalPath, direct);
}

// Only builds the name and leaves the disk alone: "a.bin" gives "a.bin.part1", the next call
// ".part2", so two downloads to one target do not share a temporary. A direct download writes the
// target itself.
std::string TempDownloadName(const std::string& finalPath, bool direct) {
    if (direct) return finalPath;
    return finalPath + ".part" + std::to_string(++g_tempCounter);
}

// Returns a descriptor for a new or emptied file, or -1 with the reason in errno, which
// FileSink::Open reads. Folders are created only after an open failed with ENOENT, so the usual
// case costs one call.
int OpenDownloadFile(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != ENOENT) return fd;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return -1;
    fs::create_directories(parent, ec);
    if (ec) {
        // create_directories reports through `ec`, so its code is copied to where the caller
        // looks.
        errno = ec.value();
        return -1;
    }
    return ::open(path.c_str(), kFlags, 0666);
}

// Removes the temporary of a failed transfer or renames that of a good one over the target. False
// means only that the rename failed; cleaning up after a failure returns true, so the caller's own
// error stands.
bool CommitDownloadFile(const std::string& tmp, const std::string& finalPath, bool success,
                        std::string& err) {
    std::error_code ec;
    if (!success) {
        std::filesystem::remove(tmp, ec);
        return true;
    }
    // A direct download is already in place.
    if (tmp == finalPath) return true;
    std::filesystem::rename(tmp, finalPath, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        err = "Cannot move the download into place: " + finalPath;
        return false;
    }
    return true;
}

BodyDigest::~BodyDigest() {
    if (ctx_) EVP_MD_CTX_free(ctx_);
}

// May be called again to begin a new digest, as FileSink does when a body starts over; the context
// is reused.
void BodyDigest::Start() {
    if (!ctx_) ctx_ = EVP_MD_CTX_new();
    if (ctx_) EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr);
}

// Does nothing before Start, so FileSink can pass its bytes on without asking whether a digest was
// wanted.
void BodyDigest::Update(const void* p, size_t n) {
    if (ctx_) EVP_DigestUpdate(ctx_, p, n);
}

// Gives two lowercase digits per byte, high half first: 0xAF becomes "af", and the 16 bytes of an
// MD5 make 32 characters. Without a context the text is empty. Start must come before any further
// Update.
std::string BodyDigest::FinishHex() {
    if (!ctx_) return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, md, &n);
    static const char* digits = "0123456789abcdef";
    std::string hex(size_t{n} * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        hex[2 * i] = digits[md[i] >> 4];
        hex[2 * i + 1] = digits[md[i] & 15];
    }
    return hex;
}

std::string TooLargeText(int64_t maxBytes) {
    return "Response larger than the " + std::to_string(maxBytes) + " bytes allowed";
}

}  // namespace engine
