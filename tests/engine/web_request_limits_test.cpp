// Limits of web requests: a body larger than allowed is refused (at once when announced), the MD5 of a body
// comes from the network thread, and a group runs at most its limit of transfers at once.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include "engine/web/web_request.h"
#include "test_web_server.h"

using engine::WebRequest;
using engine::WebRequestResult;
using webtest::PumpUntilDone;

namespace {

// Gives the expected digest independently of the request, as lower-case hex. The width in %02x
// keeps leading zeros, so the 16 bytes of an MD5 become exactly 32 characters; byte 10 is written
// "0a". The buffer holds two digits and the terminator.
std::string Md5Of(const std::vector<uint8_t>& b) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(b.data(), b.size(), md, &n, EVP_md5(), nullptr);
    char hex[3];
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", md[i]);
        s += hex;
    }
    return s;
}

}  // namespace

TEST(WebRequestLimits, BodyOverTheLimitIsRefusedAtOnceAndOneWithinItCarriesItsMd5) {
    webtest::TestServer server;
    // Must equal the size of the body served at "/big", since the limits below sit right at its
    // edge.
    constexpr int64_t kBig = 3 * 1024 * 1024;
    // The limit is inclusive: 3145727 refuses the body of 3145728 bytes, while 3145728 lets it
    // through.
    for (int64_t limit : {kBig - 1, kBig}) {
        SCOPED_TRACE(limit);
        auto r = WebRequest::Get(server.Url("/big"));
        r->maxBytes = limit;
        r->computeMd5 = true;
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r));
        if (limit < kBig) {
            EXPECT_EQ(r->result(), WebRequestResult::DataError);
            EXPECT_TRUE(r->tooLarge());
            EXPECT_EQ(r->downloadedBytes(), 0u) << "the announced length alone refuses it";
            EXPECT_TRUE(r->data().empty());
            // No digest is given for a refused body, not even that of zero bytes.
            EXPECT_EQ(r->md5Hex(), "");
        } else {
            EXPECT_EQ(r->result(), WebRequestResult::Success);
            EXPECT_EQ(r->data().size(), size_t(kBig));
            EXPECT_EQ(r->md5Hex(), Md5Of(r->data()));
            // The same body streamed to a file in many reads: every byte written, the same digest.
            auto file = std::filesystem::temp_directory_path() /
                        ("mrv_web_limits_big_" + std::to_string(::getpid())) / "big.part";
            auto f = WebRequest::Get(server.Url("/big"));
            f->maxBytes = limit;
            f->computeMd5 = true;
            // The test does not make the folder for this file, so the download has to.
            f->SetDownloadFileDirect(file.string());
            f->SendWebRequest();
            ASSERT_TRUE(PumpUntilDone(*f));
            ASSERT_EQ(f->result(), WebRequestResult::Success) << f->error();
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
            // Compares the bytes on disk with those of the in-memory request, so both ways of
            // receiving must agree.
            EXPECT_EQ(written, r->data());
            EXPECT_EQ(f->md5Hex(), r->md5Hex());
            std::filesystem::remove_all(file.parent_path());
        }
    }
}

TEST(WebRequestLimits, FileBodiesObeyTheSameLimitAndDirectDownloadsLeaveNothingOnFailure) {
    auto dir = std::filesystem::temp_directory_path() / ("mrv_web_limits_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string src = (dir / "src.bin").string(), dst = (dir / "out.part").string();
    std::ofstream(src, std::ios::binary) << std::string(5000, 'z');
    // The refused pass comes first. Both use the same target, and a file left by the successful
    // pass would spoil the check that a refusal leaves none.
    for (int64_t limit : {4999, 5000}) {
        SCOPED_TRACE(limit);
        auto r = WebRequest::Get(src);
        r->maxBytes = limit;
        r->computeMd5 = true;
        r->SetDownloadFileDirect(dst);
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r));
        // Comparing two booleans covers both passes in one line: success is required at 5000 and
        // forbidden at 4999.
        EXPECT_EQ(r->result() == WebRequestResult::Success, limit == 5000);
        EXPECT_EQ(r->tooLarge(), limit < 5000);
        EXPECT_EQ(std::filesystem::exists(dst), limit == 5000);
        if (limit == 5000) {
            EXPECT_EQ(r->md5Hex(), Md5Of(std::vector<uint8_t>(5000, 'z')));
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(WebRequestLimits, GroupRunsAtMostItsLimitAndStartsTheNextAsOneEnds) {
    webtest::TestServer server;
    // The requests share one group object, and its limit of 2 counts across them.
    auto group = std::make_shared<engine::WebRequestGroup>(2);
    std::vector<std::shared_ptr<WebRequest>> held, quick;
    for (int i = 0; i < 2; ++i) {
        // These are sent first so that they take both places in the group, and "/hold" keeps them
        // there until an abort or the server's release.
        auto r = WebRequest::Get(server.Url("/hold"));
        r->group = group;
        r->SendWebRequest();
        held.push_back(r);
    }
    for (int i = 0; i < 4; ++i) {
        auto r = WebRequest::Get(server.Url("/hello"));
        r->group = group;
        r->SendWebRequest();
        quick.push_back(r);
    }
    // A queued request has not started and a finished one is done, so neither is counted.
    auto running = [&] {
        int n = 0;
        for (auto* list : {&held, &quick})
            for (auto& r : *list) n += r->transferStarted() && !r->isDone();
        return n;
    };
    // Both places must really be taken before the checks below mean anything.
    ASSERT_TRUE(webtest::PumpUntil([&] { return held[0]->transferStarted() && held[1]->transferStarted(); }));
    // Polls repeatedly, because a wrongly started transfer might not show up in the first poll.
    for (int i = 0; i < 50; ++i) {
        engine::BackgroundPoll::PollAll();
        ASSERT_LE(running(), 2);
        for (auto& r : quick)
            ASSERT_FALSE(r->transferStarted()) << "a third transfer ran beside two held ones";
    }
    // Ending one held transfer lets the queued ones through, still two at a time.
    held[0]->Abort();
    // The lambda returns a value, so it uses EXPECT; ASSERT macros need a function returning void.
    // held[1] still occupies one place, so the four quick requests pass through the single freed
    // one.
    ASSERT_TRUE(webtest::PumpUntil([&] {
        EXPECT_LE(running(), 2);
        for (auto& r : quick)
            if (!r->isDone()) return false;
        return true;
    }));
    for (auto& r : quick) EXPECT_EQ(r->text(), "hello world");
    // Lets the remaining held response end; it has to come before the wait for held[1].
    server.Release();
    ASSERT_TRUE(PumpUntilDone(*held[1]));
}
