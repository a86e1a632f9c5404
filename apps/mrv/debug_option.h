#pragma once
// --debug [HOST:]PORT and --debug-wait, shared by run, play, script and test.
#include <string>

#include "apps/mrv/commands.h"
#include "host/host.h"

namespace mrv::app {

struct DebugArgs {
    std::string address;  // "[HOST:]PORT"; empty: no debugger
    bool wait = false;
};

void AddDebugOptions(CLI::App* cmd, DebugArgs& d);

// Fills the host's debugger options (loopback unless a host is given; the chunk names of a source
// folder's scripts resolve under its package folders). False with the reason for a bad address.
bool ApplyDebugOptions(const DebugArgs& d, const std::string& srcDir, HostOptions& options,
                       std::string& error);

// After the host is made: says where the debugger listens, or why it cannot (then false).
bool ReportDebugger(const Host& host, const char* command);

}  // namespace mrv::app
