/*
 * Checks requests that read local files, named by a plain path or a file URL, into memory or into
 * a download file. Each test writes its sources into the fixture's temporary folder, sends a
 * request and pumps until it is done before reading the result. Failure and abort tests then look
 * through the folder for leftovers. The abort test also relies on the worker's job order to know
 * when cleanup has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "engine/web/web_request.h"
#include "engine/web/web_worker.h"
#include "support/temp_folder.h"
#include "test_web_server.h"

namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;
using webtest::PumpUntil;
using webtest::PumpUntilDone;

namespace {

class WebRequestFile : public ::testing::Test {
  protected:
    mrv::test::TempFolder folder{"mrv_webfile"};
    // Initialized from folder, so it must stay declared below it: members are initialized in
    // declaration order.
    const fs::path& dir = folder.path();
    fs::path Write(const std::string& name, const std::string& content) {
        auto p = dir / name;
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before a request can read it.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
};

TEST_F(WebRequestFile, FileUrlsAndPlainPathsReadTheSameBytes) {
    std::string content(200000, '\0');
    // A period of 251 does not line up with power-of-two blocks: a lost block of 4096 bytes would
    // shift the pattern by 80 and be noticed.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
    auto p = Write("a b.bin", content);
    std::string encoded = (dir / "a%20b.bin").string();
    // The name holds a space, so the raw and the percent-encoded form must both lead to the same
    // file, and the scheme must match in upper case too.
    for (const auto& url :
         {p.string(), "file://" + p.string(), "file://" + encoded, "FILE://" + p.string()}) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r)) << url;
        ASSERT_EQ(r->result(), WebRequestResult::Success) << url << " " << r->error();
        EXPECT_EQ(std::string(r->data().begin(), r->data().end()), content) << url;
        EXPECT_EQ(r->downloadedBytes(), content.size());
    }
}

TEST_F(WebRequestFile, EmptyFileIsASuccessWithNoBytes) {
    auto p = Write("empty.txt", "");
    auto r = WebRequest::Get("file://" + p.string());
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_TRUE(r->data().empty());
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestFile, MissingFileAndFolderAreConnectionErrors) {
    // The folder itself exists, yet naming it must fail just as a missing file does.
    for (const auto& url :
         {"file://" + (dir / "nope.txt").string(), (dir / "nope.txt").string(), dir.string()}) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        ASSERT_TRUE(PumpUntilDone(*r));
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError) << url;
        EXPECT_NE(r->error(), "");
    }
}

TEST_F(WebRequestFile, CopyToDownloadFile) {
    auto src = Write("src.txt", "copy me");
    // The "out" folder does not exist yet; the request has to create it for the copy to succeed.
    auto dst = dir / "out" / "dst.txt";
    auto r = WebRequest::Get("file://" + src.string());
    r->SetDownloadFile(dst.string());
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    std::ifstream in(dst);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "copy me");
    // A body that went to a file is not also kept in memory.
    EXPECT_TRUE(r->data().empty());
}

TEST_F(WebRequestFile, FailedCopyLeavesNoTarget) {
    auto dst = dir / "dst.txt";
    auto r = WebRequest::Get((dir / "missing").string());
    r->SetDownloadFile(dst.string());
    r->SendWebRequest();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    // Counts regular files under whatever name, so a partial copy left under a temporary name
    // would fail the test as well.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 0u);
}

TEST_F(WebRequestFile, AbortBeforeThePollNeverShowsTheFile) {
    auto src = Write("src.bin", std::string(1 << 20, 'x'));
    auto dst = dir / "dst.bin";
    auto r = WebRequest::Get(src.string());
    r->SetDownloadFile(dst.string());
    r->SendWebRequest();
    // Whether the worker has finished or not, after an abort the target does not exist.
    r->Abort();
    // Abort finishes the request on the spot, with no poll in between.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_FALSE(fs::exists(dst));
    // The worker runs jobs in order: once a later job ran, the aborted copy has cleaned up.
    std::promise<void> drained;
    engine::WebWorker::Post([&] { drained.set_value(); });
    // The bounded wait turns a stuck worker into a failed test instead of one that hangs.
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // only the source: the temporary is gone
    EXPECT_FALSE(fs::exists(dst));
}

}  // namespace
