/*
 * Checks the addresses in Setting: the start-up URL is put together from the build settings at
 * each call, while the others are plain static strings, and since both live as long as the
 * process, each test has to undo what it changes.
 */
#include "core/setting.h"

#include <gtest/gtest.h>

#include "core/build_settings.h"

namespace {

TEST(Setting, StartUpUrlIsBuiltFromTheUpdateHost) {
    // Drops values left by earlier tests, so the first check sees the default host and scheme.
    mrv::BuildSettings::Reset();
    EXPECT_EQ(Setting::START_UP_URL(), "https://" + mrv::BuildSettings::GetString("update_host") +
                                           "/app/win32/v0.1.15.11/res_map.txt");
    // The host goes in as given, port included.
    mrv::BuildSettings::Set("update_host", "127.0.0.1:8443");
    EXPECT_EQ(Setting::START_UP_URL(), "https://127.0.0.1:8443/app/win32/v0.1.15.11/res_map.txt");
    mrv::BuildSettings::Set("update_scheme", "http");
    EXPECT_EQ(Setting::START_UP_URL(), "http://127.0.0.1:8443/app/win32/v0.1.15.11/res_map.txt");
    mrv::BuildSettings::Reset();
}

TEST(Setting, AddressesStartUnsetAndHoldWhatIsStored) {
    // Holds only while no earlier test in this process leaves an address set.
    for (std::string* p :
         {&Setting::SERVER_RESOURCE_ADDR, &Setting::APP_ADDR, &Setting::LOGIN_URL, &Setting::REPORT_ERROR_URL,
          &Setting::SERVER_LIST_URL, &Setting::NOTIFY_URL, &Setting::NOTIFY_URL1})
        EXPECT_TRUE(p->empty());
    // Stored as given: no separator is added or checked.
    Setting::SERVER_RESOURCE_ADDR = std::string("http://h/res") + "Android/";
    EXPECT_EQ(Setting::SERVER_RESOURCE_ADDR, "http://h/resAndroid/");
    Setting::SERVER_RESOURCE_ADDR.clear();
    static_assert(!Setting::IsEditorAbDownloadRun);
}

}  // namespace
