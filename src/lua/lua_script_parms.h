#pragma once
// Named text parameters set on a scene or template object, read by scripts with typed getters.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"

struct ParmInfo {
    std::string name;
    std::string value;
};

class LuaScriptParms : public engine::Behaviour {
  public:
    std::vector<ParmInfo> parms;

    // The first entry named parmName (exact match) whose value parses; 0, false, "" when none does.
    double getNumberParm(const std::string& parmName) const;
    bool getBoolParm(const std::string& parmName) const;
    // The value of the first entry with that name, whatever it holds.
    std::string getStringParm(const std::string& parmName) const;
};

namespace mrv {

// Number text in the invariant form ("2.5", " -1,000.25 ", "1e-3", "Infinity"), whatever the process
// locale: surrounding white space, a sign, group commas before the point, an exponent.
std::optional<double> ParseInvariantNumber(std::string_view text);
// "True" or "False" in any letter case, surrounding white space allowed.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace mrv
