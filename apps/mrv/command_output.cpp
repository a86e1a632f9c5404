/*
 * Formats byte counts with a unit chosen by size, and turns a command's failure into a line on
 * standard error plus an exception that carries the exit code.
 */
#include "apps/mrv/command_output.h"

#include <cstdio>

#include "apps/mrv/commands.h"

namespace mrv::app {

std::string HumanBytes(uint64_t n) {
    char buf[64];
    // Exactly 1048576 gives "1.0 MiB", while one byte less still prints as "1024.0 KiB".
    if (n >= (uint64_t{1} << 20))
        std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(n) / (1 << 20));
    else if (n >= 1024)
        std::snprintf(buf, sizeof buf, "%.1f KiB", static_cast<double>(n) / 1024);
    else
        std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(n));
    return buf;
}

void CommandFailed(const std::string& command, const std::string& error) {
    std::fprintf(stderr, "mrv %s: %s\n", command.c_str(), error.c_str());
    throw CLI::RuntimeError(kExitFailed);
}

}  // namespace mrv::app
