// A host killed (SIGKILL) while it applies patches and while a compressed body is half decoded: nothing
// torn is left in place, and the next start completes the update.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/setting.h"
#include "engine/app/application.h"
#include "integration/update_fixture.h"
#include "update/update_download.h"
#include "update/update_files.h"

namespace mrv::test {
namespace {

constexpr int kFiles = 12;

std::string Text(uint32_t seed, size_t size) {
    std::string s;
    while (s.size() < size) {
        seed = seed * 1103515245u + 12345u;
        s += "T[" + std::to_string(seed % 977) + "] = " + std::to_string(seed >> 20) + "\n";
    }
    s.resize(size);
    return s;
}

Files Old() {
    Files f;
    for (int i = 0; i < kFiles; ++i) f["p" + std::to_string(i) + ".assetbundle"] = Text(i, 200000);
    return f;
}

// Every file changed a little (a patch each), and a new one that comes compressed.
Files New() {
    Files f = Old();
    for (auto& [name, bytes] : f) bytes.replace(100000, 8, "changed!");
    f["c.assetbundle"] = Text(99, 400000);
    return f;
}

class UpdateDeltaKillChild : public UpdateFixture {
  protected:
    void SetUp() override {
        if (!SetUpAsChild("MRV_DELTA_CHILD")) GTEST_SKIP() << "runs only as the child of UpdateDeltaKill";
    }
};

TEST_F(UpdateDeltaKillChild, RunsUntilKilled) {
    UpdateUntilKilled("MRV_DELTA_CHILD");
    FAIL() << "should have been killed";
}

class UpdateDeltaKill : public UpdateFixture {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
    // The part files (in the download root's part folder) whose names begin with `prefix`.
    std::vector<std::string> PartsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(DownloadRoot() + "/" + kPartFolder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind(prefix, 0) == 0) out.push_back(it->path().string());
        return out;
    }
};

TEST_F(UpdateDeltaKill, KilledWhileApplyingAndDecodingThenCompleted) {
    const Files old = Old(), now = New();
    Publish("1.0.0", old);
    Install(old);
    Publish("1.0.1", now);
    PublishForms("1.0.1");
    // The compressed body stops half-way until released: the kill finds it half decoded.
    server->embedded()->SetFault("/v1.0.1/c.assetbundle~.zst", ContentServer::Fault::Stall);

    const pid_t child = SpawnChild("UpdateDeltaKillChild.RunsUntilKilled", "MRV_DELTA_CHILD");
    ASSERT_GT(child, 0);

    // Killed once the first patched files are recorded (the others are being fetched or applied) and the
    // compressed body is being decoded.
    const std::string recordPath = dataRoot + "/load_localversion_map.txt";
    size_t recorded = 0;
    for (int i = 0; i < 3000; ++i) {
        std::ifstream in(recordPath, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        recorded = ReadRecordText(text).size();
        // A stalled request is logged only once answered: its part file shows that it began.
        if (recorded >= 1 && !PartsOf("c.assetbundle").empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GE(recorded, 1u) << "the child did not get far enough";
    {
        std::ifstream in(recordPath, std::ios::binary);
        recorded = ReadRecordText(
                       std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()))
                       .size();
    }

    // Every file in place is the installed copy or the whole new one; what was under way is a part file.
    std::vector<std::string> parts = PartsOf("");
    for (const auto& e : std::filesystem::directory_iterator(DownloadRoot())) {
        std::string name = e.path().filename().string();
        if (e.is_directory()) continue;
        std::string bytes = ReadDownloaded(name);
        ASSERT_TRUE(now.count(name)) << "unexpected file " << name << " in " << DownloadRoot();
        EXPECT_TRUE(bytes == now.at(name) || (old.count(name) && bytes == old.at(name)))
            << name << " is torn";
    }
    EXPECT_FALSE(parts.empty()) << "the compressed body was not cut";

    // The next start completes, fetching no recorded file again, and leaves no part behind.
    server->embedded()->ReleaseStalls();
    server->embedded()->SetFault("/v1.0.1/c.assetbundle~.zst", ContentServer::Fault::None);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(DialogCount(), 1);
    // Only what the record lacks is listed (the server's log of the killed host's last requests may still
    // be coming in, so it is not counted here).
    EXPECT_EQ(u->totalFileNum, kFiles + 1 - static_cast<int>(recorded));
    for (const auto& [name, bytes] : now) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
    EXPECT_TRUE(PartsOf("").empty()) << PartsOf("").front() << " left behind";
}

}  // namespace
}  // namespace mrv::test
