#pragma once
// What commands print the same way: byte counts for people, and the message of a failed run.
#include <cstdint>
#include <string>

namespace mrv::app {

// "512 B", "1.5 KiB", "2.0 MiB".
std::string HumanBytes(uint64_t n);
// Prints "mrv COMMAND: ERROR" on standard error and ends the command with exit code 1 (kExitFailed).
[[noreturn]] void CommandFailed(const std::string& command, const std::string& error);

}  // namespace mrv::app
