#pragma once
// `mrv test --coverage`: the counts of every test process, over the game's scripts, as an lcov tracefile.
#include <map>
#include <string>

#include "devtools/coverage.h"

namespace mrv::app {

// Writes the tracefile of the scripts under src's AssetsPackage/ (each with every code line, 0 where it
// never ran) to out. False with the reason when it cannot be written.
bool WriteScriptCoverage(const std::string& out, const std::string& src,
                         const std::map<std::string, devtools::LineCounts>& counts, std::string& error);

}  // namespace mrv::app
