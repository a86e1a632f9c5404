/*
 * Turns the debugger flags of a command into host options and reports how it went. AddDebugOptions
 * binds the flags to a DebugArgs, which must outlive parsing; ApplyDebugOptions then checks the
 * address and fills HostOptions, and ReportDebugger reads the result back from the finished host.
 */
#include "apps/mrv/debug_option.h"

#include <cstdio>
#include <filesystem>

namespace mrv::app {

void AddDebugOptions(CLI::App* cmd, DebugArgs& d) {
    cmd->add_option(
        "--debug", d.address,
        "serve the Debug Adapter Protocol on [HOST:]PORT for an editor (loopback unless a host is "
        "given; see docs/debugging.md)");
    cmd->add_flag("--debug-wait", d.wait, "with --debug: wait for the editor before any script runs");
}

bool ApplyDebugOptions(const DebugArgs& d, const std::string& srcDir, HostOptions& options,
                       std::string& error) {
    // No address is fine by itself and leaves the options untouched, but a wait flag without one
    // is refused.
    if (d.address.empty()) {
        if (d.wait) error = "--debug-wait needs --debug [HOST:]PORT";
        return !d.wait;
    }
    std::string host = "127.0.0.1", port = d.address;
    // The last colon splits host from port, so "[::1]:5678" gives "[::1]" and "5678"; the brackets
    // then come off, leaving "::1". Without a colon the whole text is the port.
    if (size_t colon = d.address.rfind(':'); colon != std::string::npos) {
        host = d.address.substr(0, colon);
        port = d.address.substr(colon + 1);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
    }
    char* end = nullptr;
    long p = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end || p < 0 || p > 65535 || host.empty()) {
        error = "--debug takes [HOST:]PORT (a port from 0 to 65535), not '" + d.address + "'";
        return false;
    }
    options.debugHost = host;
    options.debugPort = static_cast<int>(p);
    options.debugWait = d.wait;
    options.debugSourceRoots.clear();
    if (!srcDir.empty())
        for (const char* folder : {"MapA", "UIPackages/Login", "aulgifnoc"})
            options.debugSourceRoots.push_back(
                (std::filesystem::path(srcDir) / "AssetsPackage" / folder).string());
    options.debugSourceRoots.push_back(".");
    return true;
}

bool ReportDebugger(const Host& host, const char* command) {
    if (!host.debugError().empty()) {
        std::fprintf(stderr, "mrv %s: %s\n", command, host.debugError().c_str());
        return false;
    }
    // A negative port means that nothing listens, which prints nothing and still counts as
    // success.
    if (host.debugPort() >= 0) {
        std::fprintf(stderr, "mrv %s: debugger on %s:%d\n", command, host.options().debugHost.c_str(),
                     host.debugPort());
        std::fflush(stderr);
    }
    return true;
}

}  // namespace mrv::app
