#pragma once
// Checks of installed bundle files against the installed resource map, and what happens to a file that
// fails them: reported, dropped from the installed map (in memory and in the download root's
// "res_map.txt") and removed, so the next update check finds it missing and fetches it again.
#include <cstdint>
#include <optional>
#include <string>

namespace mrv {

class ResMap;

// The download-root path of a bundle file when `url` (the address it was read from) is that file; none
// for files read from the package (read-only, as shipped) or from a server.
std::optional<std::string> InstalledPathOf(const std::string& name, const std::string& url);

// The reason when a file of `size` bytes does not match its line in `map`; none when it matches or the
// map does not list it.
std::optional<std::string> InstalledSizeMismatch(const ResMap& map, const std::string& name, uint64_t size);

// The reason when the MD5 of the file at `path` differs from its line in `map` (or it cannot be read);
// none when it matches or the map does not list it.
std::optional<std::string> InstalledHashMismatch(const ResMap& map, const std::string& name,
                                                 const std::string& path);

// Logs the damage, takes the file out of `map` and out of the download root's "res_map.txt", and
// removes the file itself.
void ForgetDamagedFile(ResMap& map, const std::string& name, const std::string& path, const std::string& why);

}  // namespace mrv
