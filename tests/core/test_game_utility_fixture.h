/*
 * Registers a log listener in SetUp that keeps only error messages, and removes it in TearDown,
 * before the members it writes to are destroyed. The listener and Errors take the same lock, so
 * messages may arrive from other threads while a test reads, and a test gets a copy of the list.
 * The file helpers pass their work on to the temporary folder.
 */
#pragma once
// A fresh temporary folder per test and the error lines logged while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "support/temp_folder.h"

class GameUtilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        listener_ = engine::Debug::AddLogListener(
            [this](const std::string& msg, const std::string&, engine::LogType t) {
                if (t != engine::LogType::Error) return;
                std::lock_guard lock(mutex_);
                errors_.push_back(msg);
            });
    }
    void TearDown() override { engine::Debug::RemoveLogListener(listener_); }

    std::string P(const std::string& rel) const { return tmp_.P(rel); }
    void Put(const std::string& rel, const std::string& content) const { tmp_.Put(rel, content); }
    static std::string Slurp(const std::string& path) { return mrv::test::TempFolder::Slurp(path); }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // Files in the folder whose names look like leftovers of a write.
    std::vector<std::string> TempLeftovers(const std::string& dir) const {
        std::vector<std::string> out;
        // Looks at this one folder only and does not go into subfolders.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

  private:
    mrv::test::TempFolder tmp_{"mrv-gu"};

  protected:
    // Refers to a string owned by tmp_, so tmp_ must stay declared above it.
    const std::string& root_ = tmp_.root();

  private:
    uint64_t listener_ = 0;
    std::mutex mutex_;
    std::vector<std::string> errors_;
};
