// A part file that an earlier run left is continued with a range request against both servers: the rest of
// the body is appended when the server answers 206, and the check covers the old bytes and the new. A part
// whose bytes are wrong, one longer than the file (416) and one a server answers whole (200) all end in
// the right file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/web/web_poll.h"
#include "engine/web/web_request.h"
#include "integration/update_fixture.h"
#include "update/content_check.h"
#include "update/update_download.h"

namespace mrv::test {
namespace {

namespace fs = std::filesystem;

std::string MakeTempFolder() {
    std::string t = (fs::temp_directory_path() / "mrv_part_resume_XXXXXX").string();
    return ::mkdtemp(t.data());
}
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// A server that ignores ranges (a plain one on loopback: every GET of the file gets the whole body, 200)
// makes the part start over within the same download.
TEST(UpdatePartResumeWhole, WholeAnswerToARangeStartsThePartOver) {
    const std::string body = Body(200000);
    const std::string tmp = MakeTempFolder();
    const std::string part = tmp + "/part";
    WriteFileBytes(part, body.substr(0, 50000));
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(listener, 1);
    std::string request;
    std::thread serve([&] {
        int c = ::accept(listener, nullptr, nullptr);
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    auto r = engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/f");
    r->SetDownloadFileDirect(part);
    r->installPath = tmp + "/f";
    r->resume = true;
    r->verifyBody = [&](uint64_t size, const std::string& md5) {
        return size == body.size() && md5 == Md5Hex(std::vector<uint8_t>(body.begin(), body.end()))
                   ? std::string()
                   : std::string("wrong body");
    };
    r->SendWebRequest();
    for (int i = 0; i < 5000 && !r->isDone(); ++i) {
        engine::BackgroundPoll::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    serve.join();
    ::close(listener);
    EXPECT_NE(request.find("Range: bytes=50000-"), std::string::npos) << request;
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(ReadFileBytes(tmp + "/f"), body);
    EXPECT_FALSE(fs::exists(part));
    fs::remove_all(tmp);
}

}  // namespace
}  // namespace mrv::test
