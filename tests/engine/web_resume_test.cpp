// Downloads to a file that resume, check and move themselves into place on the file threads: a part is
// continued with a range request (206 appends, 200 starts over, 416 discards it), the digest covers the old
// bytes and the new, a refused body leaves nothing, and a broken-off transfer keeps its part only when it
// may be resumed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/web/web_request.h"
#include "support/temp_folder.h"
#include "test_web_server.h"

namespace fs = std::filesystem;
using engine::WebRequest;

namespace {

std::string BigBody() {  // what the test server's "/big" sends
    std::string body(3 * 1024 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + 3);
    return body;
}

std::string Md5(const std::string& s) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), md, &n, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        hex += digits[md[i] >> 4];
        hex += digits[md[i] & 15];
    }
    return hex;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WebResume : public ::testing::Test {
  protected:
    webtest::TestServer server;
    mrv::test::TempFolder folder{"mrv_resume"};
    const fs::path part = folder.path() / "x.part";
    const fs::path target = folder.path() / "x";
    const std::string body = BigBody();

    std::shared_ptr<WebRequest> Download(const std::string& url, const std::string& partBytes, bool resume) {
        if (!partBytes.empty()) std::ofstream(part, std::ios::binary) << partBytes;
        auto r = WebRequest::Get(url);
        r->SetDownloadFileDirect(part.string());
        r->installPath = target.string();
        r->resume = resume;
        r->computeMd5 = true;
        r->verifyBody = [want = body](uint64_t size, const std::string& md5) {
            return size == want.size() && md5 == Md5(want) ? std::string() : std::string("not the body");
        };
        r->SendWebRequest();
        return r;
    }
};

TEST_F(WebResume, PartIsContinuedAndTheDigestCoversOldAndNewBytes) {
    auto r = Download(server.Url("/big"), body.substr(0, 1 << 20), true);
    ASSERT_TRUE(webtest::PumpUntilDone(*r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->md5Hex(), Md5(body));
    EXPECT_EQ(r->downloadedBytes(), body.size());
    EXPECT_EQ(Read(target), body);
    EXPECT_FALSE(fs::exists(part));
}

TEST_F(WebResume, WrongOldBytesAreRefusedAndLeaveNothing) {
    std::string wrong = body.substr(0, 1 << 20);
    wrong[100] ^= 1;
    auto r = Download(server.Url("/big"), wrong, true);
    ASSERT_TRUE(webtest::PumpUntilDone(*r));
    EXPECT_TRUE(r->refused());
    EXPECT_EQ(r->error(), "not the body");
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WebResume, PartLongerThanTheBodyIsDiscarded) {
    auto r = Download(server.Url("/big"), body + "more", true);
    ASSERT_TRUE(webtest::PumpUntilDone(*r));
    EXPECT_EQ(r->responseCode(), 416);
    EXPECT_NE(r->error(), "");
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WebResume, BrokenOffTransferKeepsItsPartOnlyWhenItMayResume) {
    for (bool resume : {true, false}) {
        auto r = Download(server.Url("/hold"), "", resume);
        ASSERT_TRUE(webtest::PumpUntil([&] { return r->downloadedBytes() == 10; }));
        r->Abort();
        // The file thread writes the bytes and ends the body after the abort, on its own time: the part
        // may not even be created yet when the network thread has counted them.
        ASSERT_TRUE(webtest::PumpUntil([&] {
            std::error_code ec;
            return !resume ? !fs::exists(part) : fs::file_size(part, ec) == 10;
        })) << resume;
        r.reset();
        std::error_code ec;
        fs::remove(part, ec);
    }
}

// A server that ignores ranges (every GET gets the whole body, 200): the part starts over in the same
// download.
TEST_F(WebResume, WholeAnswerToARangeStartsThePartOver) {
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
    auto r =
        Download("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/f", body.substr(0, 50000), true);
    bool done = webtest::PumpUntilDone(*r);
    serve.join();
    ::close(listener);
    ASSERT_TRUE(done);
    EXPECT_NE(request.find("Range: bytes=50000-"), std::string::npos) << request;
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(Read(target), body);
    EXPECT_FALSE(fs::exists(part));
}

}  // namespace
