#include "core/setting.h"

#include "core/build_settings.h"

std::string Setting::SERVER_RESOURCE_ADDR;
std::string Setting::APP_ADDR;
std::string Setting::LOGIN_URL;
std::string Setting::REPORT_ERROR_URL;
std::string Setting::SERVER_LIST_URL;
std::string Setting::NOTIFY_URL;
std::string Setting::NOTIFY_URL1;

std::string Setting::START_UP_URL() {
    // Built on each call so a settings file given at start-up takes effect.
    return mrv::BuildSettings::GetString("update_scheme", "https") + "://" +
           mrv::BuildSettings::GetString("update_host") + "/app/win32/v0.1.15.11/res_map.txt";
}
