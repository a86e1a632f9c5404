#include "engine/web/web_file_sink.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/base/fd_write.h"

namespace engine {
namespace {

// Bytes handed to the file threads and not yet written: past this the network thread waits.
constexpr size_t kMaxQueued = size_t{64} << 20;

// A few single threads, each with its own queue: a body's steps go to one of them and keep their order,
// and bodies on different threads are written and hashed side by side.
class FileThreads {
  public:
    static constexpr int kThreads = 2;
    FileThreads() {
        for (auto& q : queues_)
            q.thread = std::thread([this, &q] {
                pthread_setname_np(pthread_self(), "mrv-file");
                Run(q);
            });
    }
    ~FileThreads() {
        for (auto& q : queues_) {
            {
                std::lock_guard lock(q.mutex);
                q.stop = true;
            }
            q.cv.notify_all();
            q.thread.join();
        }
    }
    int Next() { return static_cast<int>(next_++ % kThreads); }
    void Post(int thread, size_t bytes, std::function<void()> job) {
        if (bytes > 0) {
            std::unique_lock lock(flowMutex_);
            flow_.wait(lock, [&] { return queued_ < kMaxQueued; });
            queued_ += bytes;
        }
        Queue& q = queues_[thread];
        {
            std::lock_guard lock(q.mutex);
            q.jobs.emplace_back(bytes, std::move(job));
        }
        q.cv.notify_one();
    }

  private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::pair<size_t, std::function<void()>>> jobs;
        bool stop = false;
        std::thread thread;
    };
    void Run(Queue& q) {
        for (;;) {
            std::pair<size_t, std::function<void()>> job;
            {
                std::unique_lock lock(q.mutex);
                q.cv.wait(lock, [&] { return q.stop || !q.jobs.empty(); });
                if (q.stop) return;  // what is left at exit has no reader
                job = std::move(q.jobs.front());
                q.jobs.pop_front();
            }
            job.second();
            if (job.first > 0) {
                {
                    std::lock_guard lock(flowMutex_);
                    queued_ -= job.first;
                }
                flow_.notify_all();
            }
        }
    }

    Queue queues_[kThreads];
    std::atomic<unsigned> next_{0};
    std::mutex flowMutex_;
    std::condition_variable flow_;
    size_t queued_ = 0;
};

FileThreads& Threads() {
    static FileThreads t;
    return t;
}

std::string ErrnoText(int e) {
    return std::string(std::strerror(e)) + " (errno " + std::to_string(e) + ")";
}

enum Op { kWrite, kRestart, kFinish };

// Creating a file and moving one into place lock their folders in the kernel, which spins while another
// thread holds them: the file threads take turns here instead, asleep while they wait.
std::mutex g_folderOps;

// Under t.mutex: the final fields, with an abort that came first winning.
void Store(WebTransfer& t, TransferOutcome o) {
    if (t.abort) {
        o.result = WebRequestResult::ConnectionError;
        o.error = "Request aborted";
    }
    t.received = o.received;
    t.responseCode = o.code;
    t.result = o.result;
    t.error = std::move(o.error);
    t.body = std::move(o.body);
    t.headers = std::move(o.headers);
    t.md5 = std::move(o.md5);
    t.writeErrno = o.writeErrno;
    t.tooLarge = o.tooLarge;
    t.refused = o.refused;
    t.finished = true;
}

}  // namespace

void StartFileThreads() {
    Threads();
}

std::shared_ptr<FileSink> FileSink::Make(std::shared_ptr<WebTransfer> t, const WebTransferSpec& spec,
                                         std::string path, uint64_t resumeFrom) {
    auto s = std::shared_ptr<FileSink>(new FileSink());
    s->t_ = std::move(t);
    s->spec_ = spec;
    s->spec_.body.clear();
    s->path_ = std::move(path);
    s->resumeFrom_ = resumeFrom;
    s->thread_ = Threads().Next();
    if (spec.computeMd5 || spec.verifyBody) s->digest_.Start();
    return s;
}

void FileSink::Post(std::vector<uint8_t> bytes, int op, TransferOutcome* o, bool keep) {
    const size_t n = bytes.size();
    std::function<void()> job;
    auto self = shared_from_this();
    if (op == kWrite)
        job = [self, bytes = std::move(bytes)] { self->DoWrite(bytes); };
    else if (op == kRestart)
        job = [self] { self->DoRestart(); };
    else
        job = [self, o = std::move(*o), keep]() mutable { self->DoFinish(std::move(o), keep); };
    Threads().Post(thread_, n, std::move(job));
}

void FileSink::Write(const char* p, size_t n) {
    if (n == 0 || finished_) return;
    Post(std::vector<uint8_t>(p, p + n), kWrite);
}

void FileSink::Restart() {
    if (!finished_) Post({}, kRestart);
}

void FileSink::Finish(TransferOutcome o, bool keepPart, bool discardPart) {
    if (finished_) return;
    finished_ = true;
    Post({}, kFinish, &o, keepPart && !discardPart);
}

bool FileSink::Open() {
    if (fd_ >= 0) return true;
    if (errno_) return false;
    if (resumeFrom_ > 0) {
        // The bytes already there count in the digest: read them once before appending.
        fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            errno_ = errno;
            return false;
        }
        std::vector<uint8_t> buf(size_t{1} << 20);
        uint64_t left = resumeFrom_;
        while (left > 0) {
            ssize_t r = ::read(fd_, buf.data(), std::min<uint64_t>(left, buf.size()));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                // The part shrank since the request was made: its bytes no longer match the range asked for.
                errno_ = r < 0 ? errno : EIO;
                return false;
            }
            digest_.Update(buf.data(), static_cast<size_t>(r));
            left -= static_cast<uint64_t>(r);
        }
        // Anything past the resumed length is not part of the body.
        if (::ftruncate(fd_, static_cast<off_t>(resumeFrom_)) != 0) {
            errno_ = errno;
            return false;
        }
        return true;
    }
    {
        std::lock_guard lock(g_folderOps);
        fd_ = OpenDownloadFile(path_);
        if (fd_ < 0) errno_ = errno;
    }
    return fd_ >= 0;
}

void FileSink::DoWrite(const std::vector<uint8_t>& bytes) {
    if (path_.empty()) {
        if (failed_ || !spec_.sink) return;
        if (spec_.computeMd5) digest_.Update(bytes.data(), bytes.size());
        written_ += bytes.size();
        if (!spec_.sink->Write(bytes.data(), bytes.size(), sinkError_)) failed_ = true;
        return;
    }
    if (!Open()) return;
    if (!WriteAll(fd_, bytes.data(), bytes.size())) {
        errno_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    digest_.Update(bytes.data(), bytes.size());
    written_ += bytes.size();
}

void FileSink::DoRestart() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    resumeFrom_ = 0;
    written_ = 0;
    errno_ = 0;
    if (spec_.computeMd5 || spec_.verifyBody) digest_.Start();
}

void FileSink::DoFinish(TransferOutcome o, bool keep) {
    if (path_.empty()) {
        // The caller's sink: its refusal, or its end of a complete body, decides.
        if ((failed_ && !t_->abort) ||
            (o.result == WebRequestResult::Success && spec_.sink && !spec_.sink->Finish(sinkError_))) {
            o.result = WebRequestResult::DataError;
            o.error = sinkError_;
        }
        o.received = written_;
        if (o.result == WebRequestResult::Success && spec_.computeMd5) o.md5 = digest_.FinishHex();
        std::lock_guard lock(t_->mutex);
        Store(*t_, std::move(o));
        return;
    }
    const bool success = o.result == WebRequestResult::Success && !t_->abort;
    if (success) Open();  // an empty body still makes its file
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && !errno_) errno_ = errno;
        fd_ = -1;
    }
    if (errno_ && o.result == WebRequestResult::Success) {
        o.result = WebRequestResult::DataError;
        o.error = "Failed to write the download file " + spec_.downloadFile + ": " + ErrnoText(errno_);
    }
    if (errno_) {
        o.writeErrno = errno_;
        keep = false;
    }
    std::string md5;
    if (o.result == WebRequestResult::Success && (spec_.computeMd5 || spec_.verifyBody))
        md5 = digest_.FinishHex();
    o.received = resumeFrom_ + written_;
    // The end runs under the transfer's lock: an abort either came first (nothing is moved into place) or
    // finds the result published.
    std::lock_guard lock(t_->mutex);
    if (t_->abort) o.result = WebRequestResult::ConnectionError;
    Conclude(spec_, path_, o.received, md5, o, keep);
    if (o.result == WebRequestResult::Success && spec_.computeMd5) o.md5 = md5;
    Store(*t_, std::move(o));
}

void FileSink::Conclude(const WebTransferSpec& spec, const std::string& path, uint64_t size,
                        const std::string& md5, TransferOutcome& o, bool keepPart) {
    std::error_code ec;
    if (o.result != WebRequestResult::Success) {
        if (!keepPart) std::filesystem::remove(path, ec);
        return;
    }
    if (spec.verifyBody) {
        std::string why = spec.verifyBody(size, md5);
        if (!why.empty()) {
            o.result = WebRequestResult::DataError;
            o.error = std::move(why);
            o.refused = true;
            std::filesystem::remove(path, ec);
            return;
        }
    }
    if (spec.installPath.empty() || spec.installPath == path) return;
    std::unique_lock lock(g_folderOps);
    int e = ::rename(path.c_str(), spec.installPath.c_str()) == 0 ? 0 : errno;
    if (e == ENOENT) {
        // The target's folder is not there yet.
        std::filesystem::create_directories(std::filesystem::path(spec.installPath).parent_path(), ec);
        e = ::rename(path.c_str(), spec.installPath.c_str()) == 0 ? 0 : errno;
    }
    lock.unlock();
    if (e != 0) {
        o.writeErrno = e;
        o.result = WebRequestResult::DataError;
        o.error = "cannot move it to " + spec.installPath + ": " + ErrnoText(o.writeErrno);
        std::filesystem::remove(path, ec);
    }
}

void PublishOutcome(WebTransfer& t, TransferOutcome o) {
    std::lock_guard lock(t.mutex);
    Store(t, std::move(o));
}

}  // namespace engine
