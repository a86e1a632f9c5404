#pragma once
// Checks of installed bundle files, and what happens to a file that fails them: reported, dropped from the
// installed map (in memory and in the download root's "res_map.txt"), from the update records and from the
// digests, and removed, so that the record, the map and the files agree and the next update check fetches
// it again.
//
// An installed file must have a size and MD5 that a resource map lists for it: the installed map, or the
// server's map while an update is installing its files. Its size is checked before it is used; its content
// on the loader worker that opens it: by the XXH3 recorded at an earlier read (installed_digests.h), or by
// the MD5 the first time, which then records the XXH3.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetbundles/installed_digests.h"
#include "engine/bundle/asset_bundle.h"

namespace mrv {

class ResMap;

// The download-root path of a bundle file when `url` (the address it was read from) is that file; none
// for files read from the package (read-only, as shipped) or from a server.
std::optional<std::string> InstalledPathOf(const std::string& name, const std::string& url);

// What one installed file must be.
struct InstalledExpectation {
    struct Listed {
        std::string md5;
        int64_t size = -1;  // -1: the map gives none
    };
    std::vector<Listed> listed;             // empty: no map lists it, nothing to check
    std::optional<InstalledDigest> digest;  // recorded for one of the listed MD5s
    // Set on the worker when the MD5 check passed: the digest to record.
    std::shared_ptr<std::optional<InstalledDigest>> verified =
        std::make_shared<std::optional<InstalledDigest>>();
};
InstalledExpectation ExpectInstalled(const std::string& name, const ResMap& installed, const ResMap& server,
                                     const InstalledDigests& digests);

// The reason when `size` bytes is none of the listed sizes; none when one matches or none is listed.
std::optional<std::string> InstalledSizeMismatch(const InstalledExpectation& e, uint64_t size);

// The check of the bytes as stored against the expectation, then their unscrambling: run on the worker
// that opens the bundle. Files that are not installed get the unscrambling alone.
engine::AssetBundle::Prepare CheckThenUnscramble(InstalledExpectation e);
engine::AssetBundle::Prepare UnscrambleOnly();

// Logs the damage, takes the file out of `map`, out of the download root's "res_map.txt", out of the update
// records and out of `digests`, and removes the file itself.
void ForgetDamagedFile(ResMap& map, InstalledDigests& digests, const std::string& name,
                       const std::string& path, const std::string& why);

// Drops every record of `name` from an update record file ("name,md5|" pieces); the file stays as it is
// when it holds none.
void DropFromUpdateRecord(const std::string& recordPath, const std::string& name);

}  // namespace mrv
