// An update interrupted by killing the host process: the next run skips every file the record lists and
// no file is ever found half-written.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/setting.h"
#include "engine/app/application.h"
#include "integration/update_fixture.h"
#include "update/content_check.h"
#include "update/update_download.h"
#include "update/update_files.h"

namespace mrv::test {
namespace {

constexpr int kFiles = 24;
constexpr int kStalled = 6;  // never finish in the first run

Files Content() {
    Files f;
    for (int i = 0; i < kFiles; ++i)
        f["f" + std::to_string(i) + ".assetbundle"] = std::string(40000 + i, char('a' + i));
    return f;
}

// The host that gets killed: run by the parent as a child process of this test program.
class UpdateResumeChild : public UpdateFixture {
  protected:
    void SetUp() override {
        if (!SetUpAsChild("MRV_UPDATE_CHILD")) GTEST_SKIP() << "runs only as the child of UpdateResume";
    }
};

TEST_F(UpdateResumeChild, RunsUntilKilled) {
    UpdateUntilKilled("MRV_UPDATE_CHILD");
    FAIL() << "should have been killed";
}

class UpdateResume : public UpdateFixture {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
};

TEST_F(UpdateResume, KilledHostResumesFromTheRecord) {
    Files files = Content();
    Install({{"f0.assetbundle", "installed before"}});
    const ResMap published = Publish("1.0.1", files);
    for (int i = 0; i < kStalled; ++i)
        server->embedded()->SetFault("/v1.0.1/f" + std::to_string(i) + ".assetbundle",
                                     ContentServer::Fault::Stall);

    const pid_t child = SpawnChild("UpdateResumeChild.RunsUntilKilled", "MRV_UPDATE_CHILD");
    ASSERT_GT(child, 0);

    // Wait for the child to record every file that can finish and to write the half that the server sends of
    // each of the rest, then kill it in the middle of them. Under load a stalled file may start only in a
    // later pass (after another one timed out), so the record alone does not say its part is on disk.
    const std::string recordPath = dataRoot + "/load_localversion_map.txt";
    auto halvesWritten = [&] {
        int n = 0;
        for (int i = 0; i < kStalled; ++i) {
            const std::string name = "f" + std::to_string(i) + ".assetbundle";
            std::error_code ec;
            auto size =
                std::filesystem::file_size(PartPath(DownloadRoot(), name, published.Find(name)->md5), ec);
            n += !ec && size == files.at(name).size() / 2;
        }
        return n;
    };
    size_t recorded = 0;
    int halves = 0;
    for (int i = 0; i < 3000; ++i) {
        std::ifstream in(recordPath, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        recorded = ReadRecordText(text).size();
        halves = halvesWritten();
        if (recorded == static_cast<size_t>(kFiles - kStalled) && halves == kStalled) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(recorded, static_cast<size_t>(kFiles - kStalled)) << "the child did not get far enough";
    ASSERT_EQ(halves, kStalled) << "the child did not write every stalled file's first half";

    // Nothing half-written: every file in the download root is an installed copy or a whole new one; the
    // downloads cut short are part files named after the listed MD5, which the next run continues.
    std::vector<std::string> parts;
    for (const auto& e : std::filesystem::directory_iterator(DownloadRoot() + "/" + kPartFolder))
        parts.push_back(e.path().string());
    for (const auto& e : std::filesystem::directory_iterator(DownloadRoot())) {
        std::string name = e.path().filename().string();
        if (e.is_directory()) continue;
        std::string bytes = ReadDownloaded(name);
        if (name == "f0.assetbundle") {
            EXPECT_EQ(bytes, "installed before");
            continue;
        }
        ASSERT_TRUE(files.count(name)) << "unexpected file " << name;
        EXPECT_EQ(bytes, files.at(name)) << name;
    }

    // The next run fetches only what the record lacks.
    std::vector<int> before;
    for (int i = 0; i < kFiles; ++i)
        before.push_back(server->CountRequests("/f" + std::to_string(i) + ".assetbundle"));
    server->embedded()->ReleaseStalls();
    for (int i = 0; i < kStalled; ++i)
        server->embedded()->SetFault("/v1.0.1/f" + std::to_string(i) + ".assetbundle",
                                     ContentServer::Fault::None);
    EXPECT_EQ(parts.size(), static_cast<size_t>(kStalled));
    auto u = MakeUpdater("1.0.1");
    for (const auto& p : parts) {
        EXPECT_FALSE(ResumablePartMd5(std::filesystem::path(p).filename().string()).empty()) << p;
        EXPECT_TRUE(std::filesystem::exists(p)) << p << " was not kept for the next run";
    }
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(u->totalFileNum, kStalled);
    // The stalled files went on where their parts ended, and no part is left.
    for (int i = 0; i < kStalled; ++i)
        EXPECT_EQ(server->AwaitRequests("/v1.0.1/f" + std::to_string(i) + ".assetbundle 206", 1), 1) << i;
    for (const auto& p : parts) EXPECT_FALSE(std::filesystem::exists(p)) << p << " left behind";
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "f" + std::to_string(i) + ".assetbundle";
        int again = server->CountRequests("/" + name) - before[i];
        if (i < kStalled)
            EXPECT_GE(again, 1) << name;
        else
            EXPECT_EQ(again, 0) << name;
        EXPECT_EQ(ReadDownloaded(name), files.at(name)) << name;
    }
}

// Killed at random points of large bodies, against both servers: after each kill every file in place is
// whole, and the last run completes every file from the parts the earlier ones left.
class UpdateKilledAtRandom : public UpdateFixture {};

TEST_P(UpdateKilledAtRandom, EveryKillLeavesWholeFilesAndTheLastRunCompletes) {
    Files files;
    for (int i = 0; i < 4; ++i) {
        std::string body(3 << 20, '\0');
        for (size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>((k * (i + 7) + k / 4099) & 0xff);
        files["big" + std::to_string(i) + ".assetbundle"] = std::move(body);
    }
    Publish("1.0.1", files);
    std::mt19937 rng(std::random_device{}());
    const std::string parts = DownloadRoot() + "/" + kPartFolder;
    // Bytes on disk so far: parts and installed files.
    auto onDisk = [&] {
        uintmax_t n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(DownloadRoot(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code fe;
            if (it->is_regular_file(fe)) n += it->file_size(fe);
        }
        return n;
    };
    auto allInPlace = [&] {
        for (const auto& [name, bytes] : files)
            if (ReadDownloaded(name) != bytes) return false;
        return true;
    };
    int leftParts = 0;
    for (int kill = 0; kill < 5 && !allInPlace(); ++kill) {
        const uintmax_t before = onDisk();
        const pid_t child = SpawnChild("UpdateResumeChild.RunsUntilKilled", "MRV_UPDATE_CHILD");
        ASSERT_GT(child, 0);
        // Once this run's bodies are on their way, at a random point of them.
        for (int i = 0; i < 5000 && onDisk() <= before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (const auto& [name, bytes] : files) {
            std::string got = ReadDownloaded(name);
            EXPECT_TRUE(got == "<missing>" || got == bytes) << name << " is torn after kill " << kill;
        }
        std::error_code ec;
        if (std::filesystem::exists(parts, ec) && !std::filesystem::is_empty(parts, ec)) ++leftParts;
    }
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    // "false" when a killed run got as far as the record of every file.
    EXPECT_NE(Finished(), "");
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
    // What a kill cut short was continued, not fetched again from its start.
    int resumed = 0;
    for (const auto& r : server->Requests())
        if (r.find("/v1.0.1/big") != std::string::npos && r.find(" 206") != std::string::npos) ++resumed;
    if (leftParts > 0) EXPECT_GE(resumed, 1);
    std::error_code ec;
    EXPECT_TRUE(!std::filesystem::exists(parts, ec) || std::filesystem::is_empty(parts, ec)) << "parts left";
}

INSTANTIATE_TEST_SUITE_P(Servers, UpdateKilledAtRandom,
                         ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         [](const ::testing::TestParamInfo<ServerKind>& info) {
                             return std::string(KindName(info.param));
                         });

}  // namespace
}  // namespace mrv::test
