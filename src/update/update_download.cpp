/*
 * Takes a file from request to installed target, driven by a poll that runs on engine time. Start
 * and Send issue the request, for a smaller form if the delta stage sets one up and otherwise for
 * the whole file. PollDownloads then settles finished requests, installs them and passes them to
 * the group commit, while unfinished ones go through the stall rule, which may switch to the next
 * form. GiveBack and ReturnWaiting put names back on a work list that is consumed from its end.
 * The remaining functions name part files, prepare a spec for them, clear out stale ones and space
 * out retries.
 */
#include "update/update_download.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "assetbundles/download_item.h"
#include "assetbundles/res_map.h"
#include "core/logger.h"
#include "engine/frame/time.h"
#include "update/content_check.h"
#include "update/delta_stage.h"
#include "update/group_commit.h"
#include "update/update_files.h"

namespace mrv {

std::shared_ptr<UpdateDownload> UpdateDownload::Start(const std::string& name, const std::string& baseUrl,
                                                      const DownloadSpec& spec) {
    auto d = std::make_shared<UpdateDownload>();
    d->assetbundleName = name;
    d->kib = spec.kib;
    d->file = spec.file;
    d->delta = spec.delta;
    d->baseUrl_ = baseUrl;
    d->spec_ = spec;
    // The stage is kept in the public `delta` alone; Send reads the stored spec just for the group
    // and the whole-file settings.
    d->spec_.delta.reset();
    d->plannedKiB = d->delta ? static_cast<double>(d->delta->plannedBytes()) / 1024 : spec.kib;
    d->Send();
    return d;
}

// Runs once per form tried. It rebuilds the address and request from the delta's present form and
// restarts the stall bookkeeping, so a new form does not inherit the old one's progress.
void UpdateDownload::Send() {
    url = baseUrl_ + (delta ? delta->FormName() : assetbundleName);
    www = engine::WebRequest::Get(url);
    // Stays false when the delta configures the request; InstallDownload then does the check and
    // the move itself.
    installs = false;
    if (!delta || !delta->Configure(*www, file)) {
        if (!file.empty()) www->SetDownloadFileDirect(file);
        www->maxBytes = spec_.maxBytes;
        www->computeMd5 = spec_.hashBody;
        // The whole file: the thread that writes it checks it and moves it into place, and a part left by
        // a broken-off transfer is continued.
        if (!file.empty() && !spec_.target.empty()) {
            installs = true;
            www->installPath = spec_.target;
            www->resume = spec_.resume;
            if (spec_.check) {
                // The item is captured by value because the check runs long after this call, on
                // the writing thread. An empty string means the body matched, any other text is
                // the reason it is refused.
                www->verifyBody = [item = *spec_.check](uint64_t size, const std::string& md5) {
                    return CheckDownloadedDigest(size, md5, item).value_or(std::string());
                };
            }
        }
    }
    www->group = spec_.group;
    timeout = engine::Time::time();
    dprogress = 0;
    www->SendWebRequest();
}

bool UpdateDownload::Settled() {
    if (!delta || !www || delta->form() == DeltaForm::Plain) return true;
    switch (delta->Settle(*www)) {
        case DeltaStage::Step::Ready:
            return true;
        case DeltaStage::Step::Working:
            return false;
        case DeltaStage::Step::Retry:
            break;
    }
    // The request has been replaced by a new one, so the poll must keep this download in its list.
    NextForm();
    return false;
}

// Expects the delta to have moved on already: its form is logged as the one to fetch next, and
// Send configures that one.
void UpdateDownload::NextForm() {
    Logger::Log("{0}; fetching the {1}", delta->why(),
                delta->form() == DeltaForm::Plain ? "whole file" : "compressed file");
    www->Dispose();
    Send();
}

bool UpdateDownload::GiveUpStalledForm(float timeOut) {
    if (!delta || !www || delta->form() == DeltaForm::Plain) return false;
    www->Abort();
    delta->Abandon(*www, "no progress for " + std::to_string(static_cast<int>(timeOut)) + " s");
    NextForm();
    return true;
}

uint64_t UpdateDownload::bodySize() const {
    if (delta && delta->form() != DeltaForm::Plain) return delta->size();
    return www ? www->downloadedBytes() : 0;
}

std::string UpdateDownload::bodyMd5() const {
    if (delta && delta->form() != DeltaForm::Plain) return delta->md5();
    return www ? www->md5Hex() : std::string();
}

// Counts the bytes of abandoned forms too, but never passes the plan. With 100 KiB planned, 60 KiB
// wasted and a 400 KiB form half fetched, 260 is cut to 100, while FetchedKiB gives 460.
double UpdateDownload::ProgressKiB() const {
    if (!delta) return progress() * kib;
    double got =
        (static_cast<double>(delta->wastedBytes()) + progress() * static_cast<double>(delta->FormBytes())) /
        1024;
    return std::min(got, plannedKiB);
}

double UpdateDownload::FetchedKiB() const {
    if (!delta) return kib;
    return static_cast<double>(delta->wastedBytes() + delta->FormBytes()) / 1024;
}

std::optional<std::string> UpdateDownload::error() const {
    if (!www) return std::string("no request");
    if (!www->isDone() || www->result() == engine::WebRequestResult::Success) return std::nullopt;
    return www->error().empty() ? std::string("request failed") : www->error();
}

const std::vector<uint8_t>& UpdateDownload::bytes() const {
    // Static, so the returned reference stays valid when there is no request.
    static const std::vector<uint8_t> none;
    return www ? www->data() : none;
}

void UpdateDownload::Dispose() {
    if (www) www->Dispose();
    www.reset();
}

bool UpdateDownload::Stalled(float now, float timeOut) {
    if (!www || !www->transferStarted()) {
        // Moving the clock along while waiting means the time spent in the queue is not counted
        // once the transfer begins.
        timeout = now;
        return false;
    }
    float p = progress();
    if (p > dprogress) {
        dprogress = p;
        timeout = now;
    }
    return now - timeout > timeOut;
}

namespace {

std::string Errno(int e) {
    return std::string(std::strerror(e)) + " (errno " + std::to_string(e) + ")";
}

}  // namespace

// Expects a finished request, since error() is also empty while one runs. The branches are ordered
// so that the digest, when verified, is checked before the part is renamed over the target.
std::optional<InstallFailure> InstallDownload(const UpdateDownload& r, const DownloadItem* item,
                                              const std::optional<std::string>& target, bool verify) {
    std::optional<InstallFailure> failure;
    if (auto err = r.error()) {
        int e = r.www ? r.www->writeErrno() : 0;
        // A refused body counts as a failed download even if a write errno is set; only an errno
        // without a refusal is reported as a write failure.
        bool refused = r.www && r.www->refused();
        failure = InstallFailure{
            e && !refused ? UpdateErrorCode::WRITE_FAILED : UpdateErrorCode::DOWNLOAD_FAILED, e, *err};
        // The writing thread has removed the part, or kept it to be resumed.
        if (r.installs) return failure;
    } else if (r.installs) {
        return std::nullopt;
    } else if (!item) {
        failure = InstallFailure{UpdateErrorCode::DOWNLOAD_FAILED, 0, "not in the resource map"};
    } else if (auto bad = verify ? CheckDownloadedDigest(r.bodySize(), r.bodyMd5(), *item) : std::nullopt) {
        failure = InstallFailure{UpdateErrorCode::DOWNLOAD_FAILED, 0, *bad};
    } else if (!target) {
        failure = InstallFailure{UpdateErrorCode::WRITE_FAILED, 0, "refused file name"};
    } else if (::rename(r.file.c_str(), target->c_str()) != 0) {
        // Saved first, as building the message below could change errno.
        int e = errno;
        failure = InstallFailure{UpdateErrorCode::WRITE_FAILED, e,
                                 "cannot move it to " + *target + ": " + Errno(e)};
    }
    // Reached with a failure only when the writing thread was not in charge, so nothing else would
    // remove the part.
    if (failure && !r.file.empty()) {
        std::error_code ec;
        std::filesystem::remove(r.file, ec);
    }
    return failure;
}

std::vector<std::string> PollDownloads(std::vector<std::shared_ptr<UpdateDownload>>& inFlight,
                                       const ResMap& map, const std::string& root, GroupCommit& commit,
                                       bool verify, float timeOut, const OnDownloadFailure& onFailure,
                                       const std::function<void(UpdateDownload&)>& onInstalled) {
    const float now = engine::Time::time();
    std::vector<std::string> failed;
    // Going backwards lets an entry be erased without shifting those still to be visited. The
    // copied pointer below keeps the download alive after its erase.
    for (size_t i = inFlight.size(); i-- > 0;) {
        std::shared_ptr<UpdateDownload> r = inFlight[i];
        DownloadFailure failure;
        std::optional<InstallFailure> bad;
        if (r->IsDone() && r->www) {
            if (!r->Settled()) continue;
            failure.target = SafeDownloadPath(root, r->assetbundleName);
            bad = InstallDownload(*r, map.Find(r->assetbundleName), failure.target, verify);
            if (!bad) {
                // Added only after the move, because the sync opens the file at its final path.
                commit.Add(*failure.target, r->assetbundleName);
                if (onInstalled) onInstalled(*r);
                inFlight.erase(inFlight.begin() + static_cast<long>(i));
                r->Dispose();
                continue;
            }
            failure.code = bad->code;
            // Points into a local of this iteration, so onFailure must copy what it wants to keep.
            failure.refusal = &*bad;
        } else if (!r->www) {
            failure.code = UpdateErrorCode::DOWNLOAD_FAILED;
        } else if (!r->Stalled(now, timeOut) || r->GiveUpStalledForm(timeOut)) {
            // Either still within its time, or stalled in a smaller form that has just been
            // replaced; the form is given up only when Stalled returns true.
            continue;
        } else {
            failure.code = UpdateErrorCode::TIME_OUT;
        }
        const bool dispose = onFailure(*r, failure);
        failed.push_back(r->assetbundleName);
        inFlight.erase(inFlight.begin() + static_cast<long>(i));
        if (dispose) r->Dispose();
    }
    return failed;
}

void GiveBack(std::vector<std::string>& list, std::unordered_map<std::string, int>& failures,
              const std::string& name) {
    // A new name starts at 0, so failures 1 to 4 put it at the end, where it is taken next. The
    // fifth puts it at the front and clears its count.
    if (++failures[name] < kRetriesPerFile) {
        list.push_back(name);
        return;
    }
    failures.erase(name);
    list.insert(list.begin(), name);
}

// With a, b and c started in that order and all waiting, the list gains c, b, a, so a is taken
// first again.
void ReturnWaiting(std::vector<std::shared_ptr<UpdateDownload>>& inFlight, std::vector<std::string>& list) {
    std::vector<std::string> back;
    for (size_t i = inFlight.size(); i-- > 0;) {
        if (!inFlight[i]->Withdraw()) continue;
        back.push_back(inFlight[i]->assetbundleName);
        inFlight[i]->Dispose();
        inFlight.erase(inFlight.begin() + static_cast<long>(i));
    }
    // Taken from the end of the list: the newest goes back first, the oldest ends up last (taken first
    // again).
    list.insert(list.end(), back.begin(), back.end());
}

std::string PartPath(const std::string& root, const std::string& name, const std::string& md5,
                     bool* resumable) {
    std::string path = root + "/" + kPartFolder + "/" + name;
    std::string lower = md5;
    bool hex = lower.size() == 32;
    for (char& c : lower) {
        // Lower case gives one part name however the map writes the digits, and RemoveStaleParts
        // compares in lower case too.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
    if (resumable) *resumable = hex;
    return hex ? path + "." + lower + kPartSuffix : path + kPartSuffix;
}

int RemoveStaleParts(const std::string& root, const ResMap& map) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    const fs::path parts = fs::path(root) / kPartFolder;
    // A missing part folder sets the error code, so the loop is skipped and 0 returned; an error
    // while advancing ends the walk early.
    for (auto it = fs::recursive_directory_iterator(parts, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Separate from the walk's code, so trouble with one entry does not stop the others.
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        const std::string md5 = ResumablePartMd5(it->path().filename().string());
        if (md5.empty()) continue;
        // "NAME.<md5>.mrvpart": the listed name is the path below the part folder less the last two parts.
        std::string name = it->path().lexically_relative(parts).generic_string();
        // For "a/b.ab" the path has 6 + 1 + 32 + 8 = 47 characters; taking off the digest, its dot
        // and the suffix leaves the 6 of the name.
        name.resize(name.size() - md5.size() - 1 - std::strlen(kPartSuffix));
        const DownloadItem* item = map.Find(name);
        // An unlisted file gives an empty string, which never equals the digest, so its part is
        // removed.
        std::string listed = item ? item->md5 : std::string();
        for (char& c : listed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (listed == md5) continue;
        if (fs::remove(it->path(), fe)) ++removed;
    }
    return removed;
}

// Without an item there is no size limit, hash or check, and the part is not resumed, yet the body
// still goes to the target. The group, kib and delta are left to the caller.
void PlanFileDownload(DownloadSpec& spec, const std::string& root, const std::string& name,
                      const std::string& target, const DownloadItem* item) {
    spec.target = target;
    bool resumable = false;
    spec.file = PartPath(root, name, item ? item->md5 : std::string(), &resumable);
    if (item) {
        spec.maxBytes = item->size;
        spec.hashBody = true;
        spec.check = *item;
        spec.resume = resumable;
    }
}

// Gives 0.5, 1 and 2 seconds for 1, 2 and 3 failures; the seventh would give 32 and is cut to the
// default cap of 30. Counting at most 16 failures keeps the power small however long the row gets.
float RetryDelay(int failures, float cap) {
    if (failures <= 0) return 0;
    return std::min(cap, 0.5f * std::ldexp(1.0f, std::min(failures, 16) - 1));
}

}  // namespace mrv
