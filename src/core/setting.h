#pragma once
// The addresses the host and the Lua side share. Nothing is persisted: every value but the start-up address
// starts empty (meaning "not set") at each run and is filled by the launcher or the updater's URL-list step.
// Main thread only.
#include <string>

class Setting {
  public:
    // "<update_scheme>://" + the build's update host + "/app/win32/v0.1.15.11/res_map.txt"; read-only.
    static std::string START_UP_URL();

    static std::string SERVER_RESOURCE_ADDR;  // base of every updater address; ends in "Android/" once set
    static std::string APP_ADDR;              // full application package ("app")
    static std::string LOGIN_URL;             // login verification ("verifying")
    static std::string REPORT_ERROR_URL;      // error reports ("logserver")
    static std::string SERVER_LIST_URL;       // game server list ("serverlist")
    static std::string NOTIFY_URL;
    static std::string NOTIFY_URL1;

    static constexpr bool IsEditorAbDownloadRun = false;
};
