// The debugger's framing: messages split anywhere or run together come out whole; a header without a
// length, with a bad or huge one, or one that never ends is refused for good.
#include "devtools/dap_reader.h"

#include <gtest/gtest.h>

namespace {

using R = devtools::DapReader::Result;

TEST(DapReader, SplitAndJoinedMessagesComeOutWhole) {
    std::string stream = devtools::DapFrame(R"({"seq":1})") + "X-Note: any\r\nContent-Length: 2\r\n\r\n[]";
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        devtools::DapReader r;
        std::string body, error;
        r.Feed(stream.substr(0, cut));
        std::vector<std::string> got;
        while (r.Next(body, error) == R::kMessage) got.push_back(body);
        r.Feed(stream.substr(cut));
        while (r.Next(body, error) == R::kMessage) got.push_back(body);
        EXPECT_EQ(got, (std::vector<std::string>{R"({"seq":1})", "[]"})) << cut;
    }
}

TEST(DapReader, GarbageIsRefusedForGood) {
    struct Case {
        std::string bytes, why;
    } cases[] = {
        {"hello\r\n\r\n", "without Content-Length"},
        {"Content-Length: 12x\r\n\r\n", "no length"},
        {"Content-Length: \r\n\r\n", "no length"},
        {"Content-Length: 1234567890\r\n\r\n", "no length"},
        {"Content-Length: 999999999\r\n\r\n", "a message of 999999999 bytes"},
        {std::string(devtools::DapReader::kMaxHeader + 1, 'a'), "a header longer than"},
    };
    for (const Case& c : cases) {
        devtools::DapReader r;
        std::string body, error;
        r.Feed(c.bytes);
        EXPECT_EQ(r.Next(body, error), R::kBad) << c.bytes.substr(0, 40);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        r.Feed(devtools::DapFrame("{}"));
        EXPECT_EQ(r.Next(body, error), R::kBad);
    }
}

}  // namespace
