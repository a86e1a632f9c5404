/*
 * Runs web requests against servers on loopback and checks what the caller sees: bodies, headers,
 * status and transport errors, progress, files and callbacks. Transfers run on a network thread,
 * and their results reach the request object when the main thread polls, so most tests send and
 * then pump until a condition holds. Abort and requests that cannot start are the exceptions and
 * finish at once. Tests that write files also watch the temporary folder, because cleanup happens
 * on another thread and may come later than the end of the request.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>

#include "support/loopback_ports.h"
#include "support/temp_folder.h"
#include "test_web_server.h"

namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;
using webtest::PumpUntil;
using webtest::PumpUntilDone;

namespace {

class WebRequestHttp : public ::testing::Test {
  protected:
    webtest::TestServer server;
    mrv::test::TempFolder folder{"mrv_web"};
    const fs::path& dir = folder.path();
    // Files left in the folder, the temporary ones included.
    size_t FileCount() const {
        // Walks subfolders too. The error_code overloads keep a vanished file from throwing; an
        // error while stepping ends the walk with the count so far, so callers racing with cleanup
        // repeat the call until it settles.
        size_t n = 0;
        std::error_code ec;  // temporaries may vanish while we look
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) ++n;
        return n;
    }
};

TEST_F(WebRequestHttp, GetBodyIsSeenOnlyAfterAPoll) {
    auto r = WebRequest::Get(server.Url("/hello"));
    EXPECT_FALSE(r->isDone());
    // A request that was never sent already reports InProgress, so this result alone does not tell
    // that a transfer is running.
    EXPECT_EQ(r->result(), WebRequestResult::InProgress);
    r->SendWebRequest();
    // Without a poll nothing changes on the main thread, however long the transfer has been finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->downloadedBytes(), 11u);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_EQ(r->GetResponseHeader("content-type"), "text/plain");
}

TEST_F(WebRequestHttp, LargeBodyArrivesIntact) {
    auto r = WebRequest::Get(server.Url("/big"));
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    ASSERT_EQ(r->data().size(), 3u * 1024 * 1024);
    // The pattern repeats every 256 bytes. A step of 4099 moves the expected value by 21 each
    // time, whereas a step of 4096 would compare the same value over and over.
    for (size_t i = 0; i < r->data().size(); i += 4099)
        ASSERT_EQ(r->data()[i], static_cast<uint8_t>(i * 7 + 3));
}

TEST_F(WebRequestHttp, TextDropsByteOrderMarkButDataKeepsIt) {
    auto r = WebRequest::Get(server.Url("/bom"));
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->text(), "text");
    // The three bytes of the UTF-8 mark plus the four of "text".
    EXPECT_EQ(r->data().size(), 7u);
}

TEST_F(WebRequestHttp, ErrorStatusIsProtocolErrorWithText) {
    struct Case {
        const char* path;
        long code;
        const char* error;
        const char* body;
    } cases[] = {{"/missing", 404, "HTTP/1.1 404 Not Found", "no such file"},
                 {"/broken", 500, "HTTP/1.1 500 Internal Server Error", "boom"}};
    // A status error is still a complete answer: the error text comes from the status line, while
    // the body stays readable through text().
    for (const auto& c : cases) {
        auto r = WebRequest::Get(server.Url(c.path));
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r));
        EXPECT_EQ(r->result(), WebRequestResult::ProtocolError) << c.path;
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->text(), c.body);
    }
}

TEST_F(WebRequestHttp, RedirectIsFollowed) {
    auto r = WebRequest::Get(server.Url("/redirect"));
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(r->text(), "hello world");
}

TEST_F(WebRequestHttp, PostSendsBodyAndContentType) {
    // Without a content type the body is sent as a form. The echo answers with the type, a bar and
    // the body, so one comparison covers both.
    auto r = WebRequest::Post(server.Url("/echo"), "a=1&b=2");
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|a=1&b=2");

    auto j = WebRequest::Post(server.Url("/echo"), "{\"k\":1}", "application/json");
    j->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*j));
    EXPECT_EQ(j->text(), "application/json|{\"k\":1}");
}

TEST_F(WebRequestHttp, ConnectionRefusedAndCutOffBodyAreConnectionErrors) {
    // One address fails while connecting, since nothing listens on the free port; the other
    // accepts and then breaks off. Both must end in the same kind of result.
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(mrv::loopback::FreePort()) + "/x";
    webtest::DroppingServer dropping;
    for (const auto& url : {refusedUrl, dropping.Url()}) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r));
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError) << url;
        EXPECT_FALSE(r->error().empty()) << url;
    }
}

TEST_F(WebRequestHttp, TimeoutEndsAHeldResponse) {
    auto r = WebRequest::Get(server.Url("/hold"));
    // The server is not released in this test, so the request's own time limit has to end it.
    r->timeout = 1;
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(WebRequestHttp, ProgressIsPublishedWhileHeld) {
    auto r = WebRequest::Get(server.Url("/hold"));
    r->SendWebRequest();
    // "/hold" sends 10 bytes and then waits, which gives a steady point to observe a transfer that
    // is under way.
    ASSERT_TRUE(PumpUntil([&] { return r->downloadedBytes() == 10; }));
    EXPECT_FALSE(r->isDone());
    // Progress is a fraction of the whole: 10 bytes at 0.01 correspond to a length of 1000.
    EXPECT_FLOAT_EQ(r->downloadProgress(), 0.01f);
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
}

TEST_F(WebRequestHttp, DownloadToFileWritesFileAndKeepsNoData) {
    // "sub" does not exist beforehand, so the download must create it.
    auto target = dir / "sub" / "hello.txt";
    auto r = WebRequest::Get(server.Url("/hello"));
    r->SetDownloadFile(target.string());
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_TRUE(r->data().empty());
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "hello world");
    EXPECT_EQ(FileCount(), 1u);  // no temporary left beside it
}

TEST_F(WebRequestHttp, FailedOrAbortedDownloadLeavesNoFileAndKeepsTheOldOne) {
    auto missing = dir / "missing.bin";
    auto r = WebRequest::Get(server.Url("/missing"));
    r->SetDownloadFile(missing.string());
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::ProtocolError);
    // The 404 answer has a body of its own, and that must not end up at the target as if it were
    // the wanted file.
    EXPECT_FALSE(fs::exists(missing));

    // An earlier copy at the target survives an aborted replacement.
    auto held = dir / "held.bin";
    { std::ofstream(held) << "old"; }
    auto h = WebRequest::Get(server.Url("/hold"));
    h->SetDownloadFile(held.string());
    h->SendWebRequest();
    // Waiting for the first bytes makes sure the abort hits a running download and not one still
    // to be started.
    ASSERT_TRUE(PumpUntil([&] { return h->downloadedBytes() == 10; }));
    h->Abort();
    EXPECT_TRUE(h->isDone());
    server.Release();
    // The temporary file is removed on another thread, so the count is polled until only the old
    // copy is left.
    ASSERT_TRUE(PumpUntil([&] { return FileCount() == 1; }));
    std::ifstream in(held);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "old");
}

TEST_F(WebRequestHttp, DroppedRequestsAbortCleanly) {
    auto target = dir / "dropped.bin";
    {
        auto r = WebRequest::Get(server.Url("/hold"));
        r->SetDownloadFile(target.string());
        r->SendWebRequest();
        // The lambda's reference to r is used only inside this wait; the request itself is dropped
        // at the end of the block with its transfer still open.
        ASSERT_TRUE(PumpUntil([&] { return r->downloadedBytes() == 10; }));
    }  // dropped mid-flight
    {
        auto never = WebRequest::Get(server.Url("/hello"));
        never->SendWebRequest();
    }  // dropped before any poll
    size_t before = engine::BackgroundPoll::PendingCount();
    engine::BackgroundPoll::PollAll();
    // For whole numbers, less than before + 1 means at most before: polling over dropped requests
    // must not add pending work.
    EXPECT_LT(engine::BackgroundPoll::PendingCount(), before + 1);
    server.Release();
    // Zero files means that neither the target nor a temporary of the dropped download remains.
    ASSERT_TRUE(PumpUntil([&] { return FileCount() == 0; }));
    // The network thread still serves new requests.
    auto r = WebRequest::Get(server.Url("/hello"));
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->text(), "hello world");
}

TEST_F(WebRequestHttp, CompletionCallbackRunsOnceInThePoll) {
    auto r = WebRequest::Get(server.Url("/hello"));
    int calls = 0;
    std::string seen;
    // The callback reads text() itself, which shows that the result is already in place when it
    // runs.
    r->OnCompleted([&](WebRequest& w) {
        ++calls;
        seen = w.text();
    });
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    // One more poll after completion would expose a callback that fires a second time.
    engine::BackgroundPoll::PollAll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "hello world");
}

TEST_F(WebRequestHttp, UnsupportedSchemesAndEmptyAddressFailAtOnce) {
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://x/y", ""}) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        // Checked without any pumping: these addresses are turned down inside SendWebRequest, so a
        // caller need not wait for a poll.
        EXPECT_TRUE(r->isDone()) << url;
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError) << url;
        EXPECT_FALSE(r->error().empty());
    }
}

// A TLS server on loopback with a freshly made self-signed certificate: the request must be refused.
TEST(WebRequestTls, SelfSignedCertificateIsRefused) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // The offsets are in seconds from now. The certificate is valid for the next hour, so its
    // dates cannot be the reason for the refusal.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This points into the certificate: entries added to it change cert directly, and it must not
    // be freed separately.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Using the subject as issuer and signing with the certificate's own key is what makes it
    // self-signed. The signature covers these fields, so they must be set before X509_sign.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    httplib::SSLServer tls(cert, key);
    // Written by a server thread and read only after the join below, so it needs no lock.
    bool served = false;
    tls.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("secret", "text/plain");
    });
    // Binding here, before the thread starts, makes the port known for the address used below.
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread th([&] { tls.listen_after_bind(); });
    mrv::test::WaitRunning(tls);

    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    // Other connection failures share the same result, so the text is searched to show that the
    // certificate caused this one.
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->data().empty());

    // The listening call returns only after stop, so joining first would wait forever.
    tls.stop();
    th.join();
    EXPECT_FALSE(served);
    // The test still owns its certificate and key, and releases them once the server thread has
    // ended.
    X509_free(cert);
    EVP_PKEY_free(key);
}

}  // namespace
