#pragma once
// The smaller forms of one file's download, tried in turn around the plain download: a patch against the
// installed copy (fetched into memory, applied on a worker into the part file), the compressed file (decoded
// into the part file as it arrives), and the plain file last. Every form ends as the part file holding the
// new file, with its size and MD5 checked against the catalogue's line (which matches the resource map's);
// any failure moves on to the next form without counting as a failed download.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assetbundles/delta_catalogue.h"

class DownloadItem;

namespace engine {
class WebRequest;
}

namespace mrv {

class DecodeSink;
struct PatchJob;
class ResMap;

enum class DeltaForm { Patch, Compressed, Plain };

// The installed copy a patch would apply to.
struct InstalledCopy {
    std::string path;               // "" when there is none
    std::vector<std::string> md5s;  // what it is believed to hold, most likely first
    // Bytes of the plain file already in a part left to be continued: a form that costs as much as the
    // rest of the plain file is not tried.
    uint64_t partBytes = 0;
};

class DeltaStage {
  public:
    // None when the catalogue has nothing smaller for `item` (a line for another MD5 or size counts as
    // nothing: the catalogue is not the one of this map).
    static std::shared_ptr<DeltaStage> Plan(const DeltaCatalogue& catalogue, const DownloadItem& item,
                                            const InstalledCopy& base);
    ~DeltaStage();

    DeltaForm form() const { return forms_[at_]; }
    // Bytes the current form fetches, and those fetched by forms given up.
    int64_t FormBytes() const;
    int64_t plannedBytes() const { return planned_; }
    int64_t wastedBytes() const { return wasted_; }
    // The name of the current form in the version folder.
    std::string FormName() const;

    // Sets up `www` (not yet sent) for the current form, its result going to `partFile`; false for the
    // plain form, which the caller sets up as always.
    bool Configure(engine::WebRequest& www, const std::string& partFile);
    enum class Step { Ready, Working, Retry };
    // After the request of the current form is done. Ready: the part file holds the file (size(), md5());
    // Working: a patch is being applied; Retry: this form failed and the next one is to be requested.
    Step Settle(engine::WebRequest& www);
    // Gives the current form up (a stalled transfer): the next one is to be requested.
    void Abandon(engine::WebRequest& www, std::string why) { GiveUp(www, std::move(why)); }
    uint64_t size() const { return size_; }
    const std::string& md5() const { return md5_; }
    // Why the last form was given up (for the log).
    const std::string& why() const { return why_; }

  private:
    DeltaStage() = default;
    Step GiveUp(engine::WebRequest& www, std::string why);

    DeltaEntry entry_;
    const DeltaPatch* patch_ = nullptr;
    InstalledCopy base_;
    std::vector<DeltaForm> forms_;
    size_t at_ = 0;
    int64_t planned_ = 0;
    int64_t wasted_ = 0;
    std::string partFile_;
    std::shared_ptr<DecodeSink> sink_;
    std::shared_ptr<PatchJob> job_;
    uint64_t size_ = 0;
    std::string md5_;
    std::string why_;
};

// The forms for `item` under the download root `root`: the installed copy is the download root's file, or
// the package's; what it holds is taken from `record` (the updater's downloaded-files record) for a
// downloaded one, and from the installed map. A resumable part of the plain file counts as fetched.
std::shared_ptr<DeltaStage> PlanForms(const DeltaCatalogue* catalogue, const DownloadItem& item,
                                      const ResMap& installed,
                                      const std::unordered_map<std::string, std::string>& record);

// Applies `patch` to the file at `basePath` into `outPath` for a file of `size` bytes and MD5 `md5`:
// the base must hold `baseMd5`, and the result `size` and `md5`. None on success, else why (the output is
// then removed).
std::optional<std::string> ApplyPatchFile(const std::string& basePath, const std::string& baseMd5,
                                          const std::vector<uint8_t>& patch, const std::string& outPath,
                                          uint64_t size, const std::string& md5);

}  // namespace mrv
