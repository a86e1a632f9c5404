/*
 * Obtains one new file by the cheapest route that works: a patch, a compressed copy or the plain
 * file. Planning lists the forms worth trying; the caller then configures a request for the
 * current form, sends it, and calls Settle() until it reports Ready or asks for the next form.
 * Compressed data is decoded and hashed while it arrives, whereas a patch is collected in memory
 * and applied by a worker, which hands its outcome back through an atomic flag. A form that fails
 * has its part file removed, and its downloaded bytes are counted as wasted.
 */
#include "update/delta_stage.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/download_item.h"
#include "assetbundles/res_map.h"
#include "engine/base/fd_write.h"
#include "engine/web/web_request.h"
#include "engine/web/web_worker.h"
#include "update/content_check.h"
#include "update/update_download.h"
#include "util/zstd_codec.h"

namespace mrv {

namespace {

// Incremental MD5 that owns its OpenSSL context. If the context cannot be created, updates do
// nothing and Hex() returns an empty string, which cannot equal a real digest.
class Md5Stream {
  public:
    Md5Stream() : ctx_(EVP_MD_CTX_new()) {
        if (ctx_) EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr);
    }
    ~Md5Stream() { EVP_MD_CTX_free(ctx_); }
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;
    void Update(const void* p, size_t n) {
        if (ctx_) EVP_DigestUpdate(ctx_, p, n);
    }
    // Finalises the context, so it is called once, after the last Update().
    std::string Hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!ctx_ || !EVP_DigestFinal_ex(ctx_, md, &n)) return {};
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (unsigned i = 0; i < n; ++i) {
            hex.push_back(digits[md[i] >> 4]);
            hex.push_back(digits[md[i] & 15]);
        }
        return hex;
    }

  private:
    EVP_MD_CTX* ctx_;
};

// Patched files up to this size are decoded into memory first.
constexpr uint64_t kPatchInMemory = uint64_t{64} << 20;

// Truncates whatever the path held, so each form starts from an empty file. A failure to create
// the folders is not reported here; it shows up as the failure of open().
int OpenOutput(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

std::string Errno(const std::string& what, int e) {
    return what + ": " + std::strerror(e) + " (errno " + std::to_string(e) + ")";
}

// Compares hex digests without regard to case; texts of different length, such as an empty digest
// and a real one, never match.
bool SameMd5(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const char* FormText(DeltaForm f) {
    switch (f) {
        case DeltaForm::Patch:
            return "patch";
        case DeltaForm::Compressed:
            return "compressed file";
        default:
            return "file";
    }
}

}  // namespace

// A compressed body decoded into the part file as it arrives, on the transfer's thread; read by the main
// thread once the request is done.
class DecodeSink : public engine::WebBodySink {
  public:
    DecodeSink(std::string path, uint64_t maxOut) : path_(std::move(path)), decoder_(maxOut) {}
    ~DecodeSink() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // The file is opened at the first bytes, so a request that delivers none leaves an existing
    // part file untouched until then.
    bool Write(const uint8_t* p, size_t n, std::string& error) override {
        if (fd_ < 0 && !Open(error)) return false;
        bool ok = decoder_.Feed(p, n, [this](const uint8_t* q, size_t m) {
            if (!engine::WriteAll(fd_, q, m)) {
                // errno is saved at once, before the decoder's own code can change it. Non-zero,
                // it later marks the failure as one of the disk, not of the data.
                writeErrno_ = errno;
                return false;
            }
            // Hashed only after the write succeeded, so the digest covers the decoded bytes in the
            // order they went to the file.
            md5_.Update(q, m);
            return true;
        });
        if (!ok) error = writeErrno_ ? Errno("cannot write " + path_, writeErrno_) : decoder_.error();
        return ok;
    }

    bool Finish(std::string& error) override {
        // The output is opened even if Write() was never called, so an empty body still goes
        // through the decoder's final check.
        if (fd_ < 0 && !Open(error)) return false;
        if (!decoder_.Finish()) {
            error = decoder_.error();
            return false;
        }
        int fd = fd_;
        // Cleared before close() so that the destructor cannot close the same descriptor number
        // again, even when close() fails.
        fd_ = -1;
        if (::close(fd) != 0) {
            writeErrno_ = errno;
            error = Errno("cannot write " + path_, writeErrno_);
            return false;
        }
        // The digest and `done_` are set only when decoding and closing both succeeded; Settle()
        // accepts the sink on no other terms.
        md5Hex_ = md5_.Hex();
        done_ = true;
        return true;
    }

    bool done() const { return done_; }
    uint64_t produced() const { return decoder_.produced(); }
    const std::string& md5Hex() const { return md5Hex_; }

  private:
    bool Open(std::string& error) {
        fd_ = OpenOutput(path_);
        if (fd_ >= 0) return true;
        writeErrno_ = errno;
        error = Errno("cannot create " + path_, writeErrno_);
        return false;
    }

    std::string path_;
    zstd::Decoder decoder_;
    Md5Stream md5_;
    int fd_ = -1;
    int writeErrno_ = 0;
    bool done_ = false;
    std::string md5Hex_;
};

// Shared by the stage and the worker, so it stays alive until both have let go of it.
struct PatchJob {
    std::atomic<bool> done{false};
    std::optional<std::string> failure;  // written before `done`
};

// Reads the base into memory, then hashes it, decodes the patch and writes the result in parallel.
// The result counts only after both digests and the final size on disk have been checked.
std::optional<std::string> ApplyPatchFile(const std::string& basePath, const std::string& baseMd5,
                                          const std::vector<uint8_t>& patch, const std::string& outPath,
                                          uint64_t size, const std::string& md5) {
    std::vector<uint8_t> base;
    {
        int fd = ::open(basePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Errno("cannot open the installed copy " + basePath, errno);
        struct stat st {};
        // Bases above 0x7fffffff bytes are refused before the buffer is allocated.
        bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 && st.st_size <= 0x7fffffff;
        if (ok) {
            base.resize(static_cast<size_t>(st.st_size));
            size_t got = 0;
            while (ok && got < base.size()) {
                ssize_t n = ::read(fd, base.data() + got, base.size() - got);
                // A signal interrupted the read before any byte came, so the same range is asked
                // for again.
                if (n < 0 && errno == EINTR) continue;
                // Zero also fails here: the file ended before the size that fstat() reported.
                ok = n > 0;
                if (ok) got += static_cast<size_t>(n);
            }
        }
        ::close(fd);
        if (!ok) return "cannot read the installed copy " + basePath;
    }
    // The base is hashed beside the decoding: a damaged base is refused all the same, at no extra time.
    std::string baseGot;
    // `base` is only read from now until the join, so the hasher and the decoder can use it
    // together. `baseGot` belongs to the hasher until then.
    std::thread hasher([&] { baseGot = Md5Hex(base); });
    int fd = OpenOutput(outPath);
    std::optional<std::string> failure;
    if (fd < 0) {
        failure = Errno("cannot create " + outPath, errno);
    } else {
        // A result of ordinary size is decoded into memory while two threads write and hash what is
        // already there; a very large one is written and hashed as it is decoded.
        const bool inMemory = size <= kPatchInMemory;
        // At least one byte is allocated, so a result of size 0 still has a buffer. The contents
        // start uninitialised, and the followers read only below `ready`.
        std::unique_ptr<uint8_t[]> result(inMemory ? new uint8_t[std::max<uint64_t>(size, 1)] : nullptr);
        // The number of decoded bytes at the front of `result` that the followers may read.
        std::atomic<uint64_t> ready{0};
        std::atomic<bool> over{false};
        Md5Stream out;
        int writeErrno = 0;
        // Follows `ready` until the decoding is over, handing each new range to `use`.
        auto follow = [&](const std::function<bool(const uint8_t*, size_t)>& use) {
            uint64_t done = 0;
            for (;;) {
                // `over` is read before `ready` on purpose. Once it is seen true, the following
                // load gives the final count. In the other order a follower could read 100, miss a
                // last step to 150, then see `over` and leave 50 bytes behind.
                const bool last = over.load(std::memory_order_acquire);
                const uint64_t now = ready.load(std::memory_order_acquire);
                if (now > done) {
                    // A false return ends this follower alone; after a failed write the hasher and
                    // the decoder carry on, and the error is picked up after the joins.
                    if (!use(result.get() + done, static_cast<size_t>(now - done))) return;
                    done = now;
                } else if (last) {
                    return;
                } else {
                    std::this_thread::yield();
                }
            }
        };
        std::thread writer, outHasher;
        if (inMemory) {
            writer = std::thread([&] {
                follow([&](const uint8_t* p, size_t n) {
                    if (engine::WriteAll(fd, p, n)) return true;
                    writeErrno = errno;
                    return false;
                });
            });
            outHasher = std::thread([&] {
                follow([&](const uint8_t* p, size_t n) {
                    out.Update(p, n);
                    return true;
                });
            });
        }
        std::string why;
        bool ok = zstd::ApplyPatch(
            base, patch, size,
            [&](const uint8_t* p, size_t n) {
                if (inMemory) {
                    const uint64_t at = ready.load(std::memory_order_relaxed);
                    std::memcpy(result.get() + at, p, n);
                    // The release store follows the copy, so a follower that sees the new count
                    // also sees the bytes. With `at` = 100 and n = 50 it publishes bytes 100 to
                    // 149.
                    ready.store(at + n, std::memory_order_release);
                    return true;
                }
                if (!engine::WriteAll(fd, p, n)) {
                    writeErrno = errno;
                    return false;
                }
                out.Update(p, n);
                return true;
            },
            &why);
        // Set on failure too, since the followers would otherwise wait for more data and the joins
        // below would never return.
        over.store(true, std::memory_order_release);
        if (inMemory) {
            // Both threads must have ended before `writeErrno` and `out` are read here, because
            // they are plain variables that those threads change.
            writer.join();
            outHasher.join();
            ok = ok && writeErrno == 0;
        }
        // A close error matters only if everything worked so far; an earlier cause keeps its own
        // message.
        if (::close(fd) != 0 && ok) {
            writeErrno = errno;
            ok = false;
        }
        const std::string got = ok ? out.Hex() : std::string();
        if (!ok)
            failure = writeErrno ? Errno("cannot write " + outPath, writeErrno)
                                 : "the patch does not apply: " + why;
        else if (!SameMd5(got, md5))
            failure = "the patched file has MD5 " + got + ", not " + md5;
    }
    hasher.join();
    // Overrides any earlier failure, since a wrong base explains a patch that does not apply or
    // gives a wrong result.
    if (!SameMd5(baseGot, baseMd5)) failure = "the installed copy has MD5 " + baseGot + ", not " + baseMd5;
    if (!failure) {
        std::error_code ec;
        // Asks the file system for the length, as an independent check on what reached the file.
        uint64_t written = std::filesystem::file_size(outPath, ec);
        if (ec || written != size) failure = "the patched file has the wrong size";
    }
    // Also reached when the patch applied but the base digest was wrong, so no output from an
    // unverified base is left behind.
    if (failure) {
        std::error_code ec;
        std::filesystem::remove(outPath, ec);
    }
    return failure;
}

std::shared_ptr<DeltaStage> DeltaStage::Plan(const DeltaCatalogue& catalogue, const DownloadItem& item,
                                             const InstalledCopy& base) {
    const DeltaEntry* e = catalogue.Find(item.name);
    // An entry for another size or digest describes a different build of the file, and its smaller
    // forms would produce the wrong content.
    if (!e || e->size != item.size || !SameMd5(e->md5, item.md5)) return nullptr;
    std::shared_ptr<DeltaStage> s(new DeltaStage);
    s->entry_ = *e;
    s->base_ = base;
    // Tries the believed digests in their given order and stops at the first one with a patch. The
    // lookup uses the stage's own copy of the entry, which lives as long as `patch_` is used.
    if (!base.path.empty())
        for (const auto& m : base.md5s)
            if ((s->patch_ = s->entry_.PatchFrom(m))) {
                s->forms_.push_back(DeltaForm::Patch);
                break;
            }
    if (e->zsize > 0 && e->zsize < e->size) s->forms_.push_back(DeltaForm::Compressed);
    // Each form starts the file afresh: with most of the plain file already in its part, continuing it
    // costs less.
    const uint64_t rest = static_cast<uint64_t>(e->size) - std::min<uint64_t>(base.partBytes, e->size);
    // With a 1000-byte file and 700 bytes already in its part, 300 remain: a 250-byte patch is
    // kept and a 400-byte compressed file is dropped. Equal cost is dropped too. A part larger
    // than the file counts as complete, which leaves nothing to gain.
    std::erase_if(s->forms_, [&](DeltaForm f) {
        return static_cast<uint64_t>(f == DeltaForm::Patch ? s->patch_->size : e->zsize) >= rest;
    });
    if (s->forms_.empty()) return nullptr;
    // The plain form closes the list, so giving up a smaller form always leaves another to move
    // to.
    s->forms_.push_back(DeltaForm::Plain);
    // Recorded now because FormBytes() changes as forms are given up, while the planned figure
    // must stay that of the first form.
    s->planned_ = s->FormBytes();
    return s;
}

DeltaStage::~DeltaStage() = default;

std::shared_ptr<DeltaStage> PlanForms(const DeltaCatalogue* catalogue, const DownloadItem& item,
                                      const ResMap& installed,
                                      const std::unordered_map<std::string, std::string>& record) {
    if (!catalogue || catalogue->Empty()) return nullptr;
    InstalledCopy base;
    std::error_code ec;
    const std::string downloaded = AssetBundleUtility::GetPersistentDataPath(item.name);
    if (std::filesystem::is_regular_file(downloaded, ec)) {
        base.path = downloaded;
        // The record goes in before the installed map's digest, and Plan() tries them in that
        // order. Both may be wrong, which ApplyPatchFile finds out by hashing the base.
        if (auto it = record.find(item.name); it != record.end()) base.md5s.push_back(it->second);
    } else {
        const std::string packaged = AssetBundleUtility::GetStreamingAssetsFilePath(item.name);
        if (std::filesystem::is_regular_file(packaged, ec)) base.path = packaged;
    }
    if (const DownloadItem* have = installed.Find(item.name)) base.md5s.push_back(have->md5);
    bool resumable = false;
    const std::string part =
        PartPath(AssetBundleUtility::GetPersistentDataPath(), item.name, item.md5, &resumable);
    if (resumable) {
        const auto bytes = std::filesystem::file_size(part, ec);
        // If the size cannot be read, the part counts as empty and the smaller forms are compared
        // with the whole file.
        base.partBytes = ec ? 0 : bytes;
    }
    return DeltaStage::Plan(*catalogue, item, base);
}

int64_t DeltaStage::FormBytes() const {
    switch (form()) {
        case DeltaForm::Patch:
            return patch_->size;
        case DeltaForm::Compressed:
            return entry_.zsize;
        default:
            return entry_.size;
    }
}

std::string DeltaStage::FormName() const {
    switch (form()) {
        case DeltaForm::Patch:
            return PatchFormName(entry_.name, patch_->baseMd5);
        case DeltaForm::Compressed:
            return CompressedFormName(entry_.name);
        default:
            return entry_.name;
    }
}

// Call it again after each Retry, as the limits and the sink belong to one form. A patch gets no
// sink because its bytes must stay in the request until Settle() takes them.
bool DeltaStage::Configure(engine::WebRequest& www, const std::string& partFile) {
    partFile_ = partFile;
    switch (form()) {
        case DeltaForm::Patch:
            www.maxBytes = patch_->size;
            www.computeMd5 = true;
            return true;
        case DeltaForm::Compressed:
            // The sink is shared with the request and is given the size of the finished file,
            // while `maxBytes` below limits the compressed bytes.
            sink_ = std::make_shared<DecodeSink>(partFile, static_cast<uint64_t>(entry_.size));
            www.bodySink = sink_;
            www.maxBytes = entry_.zsize;
            www.computeMd5 = true;
            return true;
        default:
            return false;
    }
}

// The current form must not be the plain one, or `at_` would pass the end of `forms_`. The message
// is built first because FormText() and FormName() depend on `at_`.
DeltaStage::Step DeltaStage::GiveUp(engine::WebRequest& www, std::string why) {
    why_ = std::string(FormText(form())) + " " + FormName() + " not used (" + std::move(why) + ")";
    wasted_ += static_cast<int64_t>(www.downloadedBytes());
    std::error_code ec;
    // The next form must not find output of this one in the part file.
    if (!partFile_.empty()) std::filesystem::remove(partFile_, ec);
    sink_.reset();
    job_.reset();
    ++at_;
    return Step::Retry;
}

DeltaStage::Step DeltaStage::Settle(engine::WebRequest& www) {
    if (form() == DeltaForm::Plain) return Step::Ready;
    // Tested before the request, whose data has by now been moved into the job. Later calls only
    // poll: Working until the worker is done, then Ready or Retry.
    if (job_) {
        // The acquire load pairs with the worker's release store, so `failure` can be read without
        // a lock once `done` is seen.
        if (!job_->done.load(std::memory_order_acquire)) return Step::Working;
        if (job_->failure) return GiveUp(www, *job_->failure);
        job_.reset();
        size_ = static_cast<uint64_t>(entry_.size);
        md5_ = entry_.md5;
        return Step::Ready;
    }
    if (www.result() != engine::WebRequestResult::Success)
        return GiveUp(www, www.error().empty() ? std::string("request failed") : www.error());
    const int64_t wantBytes = form() == DeltaForm::Patch ? patch_->size : entry_.zsize;
    const std::string& wantMd5 = form() == DeltaForm::Patch ? patch_->md5 : entry_.zmd5;
    // Checks the bytes as transferred, still compressed or in patch form; the content they produce
    // is checked separately.
    if (static_cast<int64_t>(www.downloadedBytes()) != wantBytes || !SameMd5(www.md5Hex(), wantMd5))
        return GiveUp(www,
                      "its " + std::to_string(www.downloadedBytes()) + " bytes do not match the catalogue");
    if (form() == DeltaForm::Compressed) {
        // `done()` comes before the digest because the sink's digest stays empty until Finish()
        // has succeeded.
        if (!sink_ || !sink_->done() || sink_->produced() != static_cast<uint64_t>(entry_.size) ||
            !SameMd5(sink_->md5Hex(), entry_.md5))
            return GiveUp(www, "it decodes to another file");
        size_ = sink_->produced();
        md5_ = sink_->md5Hex();
        sink_.reset();
        return Step::Ready;
    }
    // The patch is applied off the main thread; the request's bytes move to the job.
    job_ = std::make_shared<PatchJob>();
    // The worker gets its own copies and a share of the job, not a pointer to the stage, so the
    // stage may be destroyed while the patch is being applied.
    engine::WebWorker::PostParallel([job = job_, patch = www.TakeData(), basePath = base_.path,
                                     baseMd5 = patch_->baseMd5, out = partFile_,
                                     size = static_cast<uint64_t>(entry_.size), md5 = entry_.md5] {
        job->failure = ApplyPatchFile(basePath, baseMd5, patch, out, size, md5);
        job->done.store(true, std::memory_order_release);
    });
    return Step::Working;
}

}  // namespace mrv
