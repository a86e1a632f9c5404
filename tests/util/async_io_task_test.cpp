/*
 * Checks that AsyncIOTask's reads and writes, which hand back futures, behave correctly on real
 * files in a temporary folder. Each test makes its own folder and its own AsyncIOTask, starts the
 * work and waits with get(), which also rethrows a failure that happened inside the task. Contents
 * are compared as byte vectors, so text literals first pass through B(). Results captured by a
 * callback are read only after get() has returned, and where callbacks can overlap a mutex guards
 * them.
 */
#include "util/async_io_task.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "support/temp_folder.h"

using mrv::test::TempFolder;

namespace {

std::vector<uint8_t> B(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(AsyncIOTask, ReadsWholeFiles) {
    TempFolder tmp;
    const std::string content(100000, 'q');
    tmp.Put("a.bin", content);
    tmp.Put("empty.bin", "");
    AsyncIOTask io;
    EXPECT_EQ(io.Read(tmp.P("a.bin")).get(), B(content));
    EXPECT_EQ(io.Read(tmp.P("empty.bin")).get(), std::vector<uint8_t>{});
}

// `finish` runs once, on a worker thread, also for an empty file; the task ends after it.
TEST(AsyncIOTask, FinishRunsOnAWorkerThread) {
    TempFolder tmp;
    tmp.Put("empty.bin", "");
    tmp.Put("x.bin", "xyz");
    AsyncIOTask io;
    const auto caller = std::this_thread::get_id();
    // Form 0 uses the Read overload with a callback and form 1 uses TaskRunRead; both must behave
    // alike.
    for (int form = 0; form < 2; ++form) {
        for (const char* name : {"empty.bin", "x.bin"}) {
            std::mutex m;
            int calls = 0;
            std::thread::id ranOn;
            // The 0xEE seed gives the empty file a real check: got must be overwritten with an
            // empty vector, so a callback that never ran cannot pass.
            std::vector<uint8_t> got{0xEE};
            auto finish = [&](std::vector<uint8_t> bytes) {
                std::lock_guard lock(m);
                ++calls;
                ranOn = std::this_thread::get_id();
                got = std::move(bytes);
            };
            auto task = form == 0 ? io.Read(tmp.P(name), finish) : io.TaskRunRead(tmp.P(name), finish);
            // The callback refers to locals of this loop body, so the task has to end before they
            // go out of scope.
            task.get();
            std::lock_guard lock(m);
            EXPECT_EQ(calls, 1) << name;
            EXPECT_NE(ranOn, caller) << name;
            EXPECT_EQ(got, B(TempFolder::Slurp(tmp.P(name)))) << name;
        }
    }
}

TEST(AsyncIOTask, FailuresEndUpInTheTask) {
    TempFolder tmp;
    tmp.Put("x.bin", "xyz");
    AsyncIOTask io;
    EXPECT_THROW(io.Read(tmp.P("missing")).get(), std::runtime_error);
    bool called = false;
    // A failed read must skip the callback altogether, not call it with empty bytes.
    EXPECT_THROW(io.Read(tmp.P("missing"), [&](const std::vector<uint8_t>&) { called = true; }).get(),
                 std::runtime_error);
    EXPECT_FALSE(called);
    EXPECT_THROW(io.Read(tmp.root()).get(), std::runtime_error);
    // logic_error is not a runtime_error, so the catch below shows that the callback's own
    // exception type and text reach get() unchanged.
    auto throwing = [](const std::vector<uint8_t>&) { throw std::logic_error("callback failed"); };
    try {
        io.TaskRunRead(tmp.P("x.bin"), throwing).get();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "callback failed");
    }
    EXPECT_THROW(io.Write(tmp.P("no/such/folder/f.bin"), B("x")).get(), std::runtime_error);
}

TEST(AsyncIOTask, StreamFormsReadFromTheStart) {
    TempFolder tmp;
    tmp.Put("s.bin", "stream content");
    std::ifstream in(tmp.P("s.bin"), std::ios::binary);
    // Reading at the end sets failbit as well as eofbit, and a seek fails while failbit is set.
    // Read has to clear the state before it can go back to the start.
    in.seekg(0, std::ios::end);
    char c;
    in.get(c);  // at the end, with eof set
    AsyncIOTask io;
    EXPECT_EQ(io.Read(in).get(), B("stream content"));
    EXPECT_TRUE(in.is_open());
    std::vector<uint8_t> got;
    io.Read(in, [&](std::vector<uint8_t> b) { got = std::move(b); }).get();
    EXPECT_EQ(got, B("stream content"));
    std::stringstream empty;
    EXPECT_EQ(io.Read(empty).get(), std::vector<uint8_t>{});
}

TEST(AsyncIOTask, WriteReplacesTheWholeContent) {
    TempFolder tmp;
    // The old content is longer than the new one, so a write without truncation would leave a
    // visible tail.
    tmp.Put("w.bin", "a much longer old content");
    AsyncIOTask io;
    io.Write(tmp.P("w.bin"), B("short")).get();
    EXPECT_EQ(TempFolder::Slurp(tmp.P("w.bin")), "short");
    io.Write(tmp.P("new.bin"), B("created")).get();
    EXPECT_EQ(TempFolder::Slurp(tmp.P("new.bin")), "created");
}

TEST(AsyncIOTask, ManyConcurrentReads) {
    TempFolder tmp;
    for (int i = 0; i < 8; ++i) tmp.Put("f" + std::to_string(i), std::string(1000 + i, char('a' + i)));
    AsyncIOTask io;
    std::mutex m;
    size_t total = 0;
    std::vector<std::future<void>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(io.Read(tmp.P("f" + std::to_string(i)), [&](const std::vector<uint8_t>& b) {
            std::lock_guard lock(m);
            total += b.size();
        }));
    for (auto& t : tasks) t.get();
    // The sizes are 1000 to 1007 bytes, and 0 + 1 + ... + 7 = 28, so a lost or repeated callback
    // changes the total.
    EXPECT_EQ(total, 8u * 1000 + 28);
}

}  // namespace
