#pragma once
// A fresh temporary folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        char tmpl[] = "/tmp/mrv-util-XXXXXX";
        if (::mkdtemp(tmpl)) root_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }
    std::string P(const std::string& rel) const { return root_ + "/" + rel; }
    void Put(const std::string& rel, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(P(rel)).parent_path());
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string root_;
};
