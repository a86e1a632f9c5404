// A part file that an earlier run left is continued with a range request against both servers: the rest of
// the body is appended when the server answers 206, and the check covers the old bytes and the new. A part
// whose bytes are wrong and one longer than the file (416) end in the right file all the same.
#include <filesystem>

#include "integration/update_fixture.h"
#include "update/content_check.h"
#include "update/update_download.h"

namespace mrv::test {
namespace {

namespace fs = std::filesystem;

std::string Body(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return s;
}

class UpdatePartResume : public UpdateFixture {
  protected:
    static constexpr const char* kName = "big.assetbundle";
    const std::string body = Body(300000);

    // Publishes the file and leaves `part` where a broken-off download of it would have.
    std::string Prepare(const std::string& part) {
        ResMap map = Publish("1.0.1", {{kName, body}});
        std::string path = PartPath(DownloadRoot(), kName, map.Find(kName)->md5);
        WriteFile(path, part);
        return path;
    }
    // Requests for the file with `status` ("206", "200", "416").
    int Answers(const std::string& status) const {
        int n = 0;
        for (const auto& r : server->Requests())
            if (r.find(std::string("/v1.0.1/") + kName) != std::string::npos &&
                r.find(" " + status) != std::string::npos)
                ++n;
        return n;
    }
    void Update() {
        auto u = MakeUpdater("1.0.1");
        u->StartCheckUpdate();
        ASSERT_TRUE(RunUntilFinishedOrDialogs(3));
        EXPECT_EQ(Finished(), "true");
        EXPECT_EQ(ReadDownloaded(kName), body);
    }
};

TEST_P(UpdatePartResume, PartIsContinuedWhereItEnds) {
    std::string part = Prepare(body.substr(0, 120000));
    Update();
    EXPECT_EQ(server->AwaitRequests(kName, 1), 1);
    EXPECT_EQ(Answers("206"), 1);
    EXPECT_FALSE(fs::exists(part));
}

TEST_P(UpdatePartResume, WrongBytesInThePartFailTheCheckAndTheFileComesWhole) {
    std::string wrong = body.substr(0, 120000);
    wrong[5000] ^= 1;
    std::string part = Prepare(wrong);
    Update();
    EXPECT_TRUE(Logged("downloaded file refused : big.assetbundle"));
    EXPECT_EQ(server->AwaitRequests(kName, 2), 2);
    EXPECT_EQ(Answers("206"), 1);
    EXPECT_EQ(Answers("200"), 1);
    EXPECT_FALSE(fs::exists(part));
}

TEST_P(UpdatePartResume, PartLongerThanTheFileIsDiscarded) {
    std::string part = Prepare(body + "tail");
    Update();
    EXPECT_EQ(server->AwaitRequests(kName, 2), 2);
    EXPECT_EQ(Answers("416"), 1);
    EXPECT_EQ(Answers("200"), 1);
    EXPECT_FALSE(fs::exists(part));
}

INSTANTIATE_TEST_SUITE_P(Servers, UpdatePartResume,
                         ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         [](const ::testing::TestParamInfo<ServerKind>& info) {
                             return std::string(KindName(info.param));
                         });

}  // namespace
}  // namespace mrv::test
