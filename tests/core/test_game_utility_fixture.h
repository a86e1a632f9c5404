#pragma once
// A fresh temporary folder per test and the error lines logged while it runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/debug.h"

class GameUtilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mrv-gu-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        listener_ = engine::Debug::AddLogListener(
            [this](const std::string& msg, const std::string&, engine::LogType t) {
                if (t != engine::LogType::Error) return;
                std::lock_guard lock(mutex_);
                errors_.push_back(msg);
            });
    }
    void TearDown() override {
        engine::Debug::RemoveLogListener(listener_);
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    std::string P(const std::string& rel) const { return root_ + "/" + rel; }
    void Put(const std::string& rel, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(P(rel)).parent_path());
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // Files in the folder whose names look like leftovers of a write.
    std::vector<std::string> TempLeftovers(const std::string& dir) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    std::string root_;

  private:
    uint64_t listener_ = 0;
    std::mutex mutex_;
    std::vector<std::string> errors_;
};
