// The one rule that keeps an outside name inside the folder it is joined to.
#include "core/safe_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeName, RelativeNamesBelowTheFolderOnly) {
    for (const char* n : {"a", "a.bundle", "ui/login/main.bytes", "a..b", "x/.hidden", "v1.0.1/res_map.txt"})
        EXPECT_TRUE(mrv::IsSafeRelativeName(n)) << n;
    for (const char* n : {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", "./a", "a/./b", "a//b", "a/",
                          "a\\b", "C:x", "a:b", "a\tb", "a\x7f"})
        EXPECT_FALSE(mrv::IsSafeRelativeName(n)) << n;
    EXPECT_FALSE(mrv::IsSafeRelativeName(std::string("a\0b", 3)));
}

}  // namespace
