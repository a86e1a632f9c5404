// Define's key table comes from the settings, six 16-bit characters.
#include "core/define.h"

#include <gtest/gtest.h>

#include "core/build_settings.h"

TEST(Define, TableIsTheSettingAsSixCharacters) {
    std::string setting = mrv::BuildSettings::GetString("scrambler_key_oooo");
    ASSERT_EQ(setting.size(), Define::kSize);
    const std::u16string& t = Define::oooo();
    ASSERT_EQ(t.size(), Define::kSize);
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], static_cast<char16_t>(setting[i])) << i;
    EXPECT_EQ(&Define::oooo(), &t);  // built once
}
