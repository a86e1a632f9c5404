#pragma once
// A folder of our own under the system's temporary folder, removed when the run ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace mrv::app {

struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const char* prefix = "mrv-run") {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (char* made = mkdtemp(tmpl.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace mrv::app
