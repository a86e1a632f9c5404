/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it in the
 * destructor. root_ and path_ hold the same place, as string and as path; P and Put take names
 * relative to it, while Slurp takes a full path. If the folder can't be made, both stay empty, the
 * running test is marked failed and the destructor does nothing.
 */
#pragma once
// A fresh temporary folder for one test, removed afterwards with whatever the test left in it (its
// permissions given back first, for tests that take them away).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mrv::test {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "mrv-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp overwrites the six X's in place, hence the writable string.
        if (::mkdtemp(tmpl.data()))
            root_ = tmpl;
        else
            ADD_FAILURE() << "cannot make a temporary folder from " << tmpl;
        path_ = root_;
    }
    ~TempFolder() {
        if (root_.empty()) return;
        // The error_code overloads keep the cleanup from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& root() const { return root_; }
    const std::filesystem::path& path() const { return path_; }
    std::string P(const std::string& rel) const { return root_ + "/" + rel; }
    void Put(const std::string& rel, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(P(rel)).parent_path());
        // The temporary stream closes at the end of the statement, so the content can be read back
        // once Put returns.
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string root_;
    std::filesystem::path path_;
};

}  // namespace mrv::test
