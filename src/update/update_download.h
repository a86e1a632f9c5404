#pragma once
// One file download of an updater and what both updaters do with it: the engine request streamed to a part
// file beside the target, bounded by the resource map's size, hashed, checked and moved into place by the
// thread that writes it (never the main thread); a part named after the listed MD5 is kept when a transfer
// breaks off and continued by the next download of the same file; the stall bookkeeping (`timeout` is the
// engine time of the last progress, `dprogress` the progress then); and what a finished download leaves
// to the updater (the failure to report).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assetbundles/download_item.h"
#include "engine/web/web_request.h"

enum class UpdateErrorCode : int32_t { NONE = 0, WRITE_FAILED = 1, DOWNLOAD_FAILED = 2, TIME_OUT = 3 };

namespace mrv {

class DeltaStage;
class GroupCommit;
class ResMap;

// Suffix of a download on its way to disk; it becomes the real file only once checked.
inline constexpr const char* kPartSuffix = ".mrvpart";
// The folder of the download root that holds the part files. Apart from the installed files, so that it
// stays small (a part leaves it when done) and moving a part into place adds one name to the root, as
// creating the file there would.
inline constexpr const char* kPartFolder = ".partial";

struct DownloadSpec {
    std::string file;       // where the body is streamed (the part file), or empty for memory
    int64_t maxBytes = -1;  // the map's size: the transfer stops once the body is larger
    bool hashBody = false;  // MD5 of the body as it arrives
    std::string target;     // with `file`: where the finished body goes (checked first when `check` is set)
    std::optional<DownloadItem> check;  // the map line the body must match
    bool resume = false;                // continue a part already at `file`; keep it when broken off
    std::shared_ptr<engine::WebRequestGroup> group;
    int kib = 0;  // the map's size in whole KiB, for progress
    // The smaller forms to try first (none: the plain file only).
    std::shared_ptr<DeltaStage> delta;
};

class UpdateDownload {
  public:
    // Sends a GET for `baseUrl` + `name`.
    static std::shared_ptr<UpdateDownload> Start(const std::string& name, const std::string& baseUrl,
                                                 const DownloadSpec& spec = {});

    bool IsDone() const { return !www || www->isDone(); }
    // Once the request is done: true when the part file is ready to be checked and installed; false while
    // a patch is applied, or when a smaller form failed and the next form has been requested.
    bool Settled();
    // A smaller form that stalled is given up for the next form (true); the plain file's stall is a failure.
    bool GiveUpStalledForm(float timeOut);
    // Size and MD5 of the file the download produced (for a smaller form, after decoding).
    uint64_t bodySize() const;
    std::string bodyMd5() const;
    // KiB fetched so far over all forms tried (at most the first form's size while in flight), and in all.
    double ProgressKiB() const;
    double FetchedKiB() const;
    double plannedKiB = 0;  // of the first form
    // None while running and on success.
    std::optional<std::string> error() const;
    float progress() const { return www ? www->downloadProgress() : 0.0f; }
    const std::vector<uint8_t>& bytes() const;
    void Dispose();
    // The stall rule of both updaters: progress above `dprogress` moves `timeout` to `now`; true once more
    // than `timeOut` seconds passed without progress. A download still waiting for a transfer slot never
    // stalls.
    bool Stalled(float now, float timeOut);
    bool Waiting() const { return www && !www->isDone() && !www->transferStarted(); }
    // Takes the download back when its transfer has not begun (it then never begins): true when taken.
    bool Withdraw() { return www && !www->isDone() && www->Withdraw(); }

    std::string assetbundleName;
    std::string url;
    std::string file;       // where the body is streamed, or empty
    bool installs = false;  // the writing thread checks the body and moves it to its target
    int kib = 0;
    std::shared_ptr<engine::WebRequest> www;
    float timeout = 0;
    float dprogress = 0;
    std::shared_ptr<DeltaStage> delta;

  private:
    void Send();
    void NextForm();  // after the current form was given up
    std::string baseUrl_;
    DownloadSpec spec_;
};

// Why a finished download was not installed.
struct InstallFailure {
    UpdateErrorCode code = UpdateErrorCode::NONE;
    int err = 0;  // errno of a failed write, 0 otherwise
    std::string why;
};

// What a finished download leaves to do: with `installs`, only its failure to read; otherwise the check
// against its map line (size and MD5 when `verify`) and the move of its part file to `target`. None when
// installed; a part file stays behind only to be resumed.
std::optional<InstallFailure> InstallDownload(const UpdateDownload& r, const DownloadItem* item,
                                              const std::optional<std::string>& target, bool verify);

// How a download of a pass failed: refused at its install (`refusal`, with the target it was meant for),
// without a request (DOWNLOAD_FAILED) or stalled (TIME_OUT).
struct DownloadFailure {
    UpdateErrorCode code = UpdateErrorCode::NONE;
    const InstallFailure* refusal = nullptr;
    std::optional<std::string> target;
};
// Told of each failed download in turn (to report it); returns whether to dispose it.
using OnDownloadFailure = std::function<bool(UpdateDownload&, const DownloadFailure&)>;

// The per-frame poll of both updaters over their downloads in flight, newest first: a finished one is
// installed under `root` and handed to `commit`; a refused one, one without a request and one that made no
// progress for more than `timeOut` seconds go to `onFailure`. Both leave `inFlight`. Returns the names of
// the failed ones in the order met.
// `onInstalled`, when given, is told of each download handed to `commit`.
std::vector<std::string> PollDownloads(std::vector<std::shared_ptr<UpdateDownload>>& inFlight,
                                       const ResMap& map, const std::string& root, GroupCommit& commit,
                                       bool verify, float timeOut, const OnDownloadFailure& onFailure,
                                       const std::function<void(UpdateDownload&)>& onInstalled = {});

// A failed file goes back on the list so it is taken first in the next pass; once it has failed
// `kRetriesPerFile` times in a row it goes to the front instead and gives its slot to the files behind it.
inline constexpr int kRetriesPerFile = 5;
void GiveBack(std::vector<std::string>& list, std::unordered_map<std::string, int>& failures,
              const std::string& name);

// Takes back the downloads that still wait for a transfer slot (newest last in `inFlight`): aborted, and
// their names put back at the end of `list` in the order they were taken.
void ReturnWaiting(std::vector<std::shared_ptr<UpdateDownload>>& inFlight, std::vector<std::string>& list);

// The part file of the download of `name` (a safe name) under `root`: with a listed `md5` of 32 hex digits
// it is named after it, so a part is continued only by a download of the same content; otherwise (resumable
// false) the download starts afresh.
std::string PartPath(const std::string& root, const std::string& name, const std::string& md5,
                     bool* resumable = nullptr);

// Removes the resumable parts of `root` that no download of `map` would continue (the file is no longer
// listed, or listed with another MD5): what an update leaves once it is through. Returns how many.
int RemoveStaleParts(const std::string& root, const ResMap& map);

// A download to `target` through a part file, checked against `item` (size and MD5) when given; with a
// 32-hex-digit MD5 the part is named after it and resumed.
void PlanFileDownload(DownloadSpec& spec, const std::string& root, const std::string& name,
                      const std::string& target, const DownloadItem* item);

// Seconds before the next attempt after `failures` failed ones in a row: 0.5 s doubling, at most `cap`.
float RetryDelay(int failures, float cap = 30.0f);

}  // namespace mrv
