#pragma once
// What `mrv run` checks of a package folder before it boots: the files the boot reads first, each named
// when it is missing or wrong, so that a broken package ends the run with a reason instead of a host that
// idles on a launcher it never found.
#include <string>
#include <vector>

namespace mrv::app {

// One line per fault, each beginning with the path of the file at fault; empty when the boot can start.
std::vector<std::string> CheckPackageFolder(const std::string& packageDir);

}  // namespace mrv::app
