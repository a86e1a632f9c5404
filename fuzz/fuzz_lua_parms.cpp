// Parameter texts stored with content: the number and boolean readers of LuaScriptParms, and the script
// name rules of the loader, on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "binding/lua_string.h"
#include "driver/report_trim.h"
#include "lua/lua_manager.h"
#include "lua/lua_script_parms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto v = mrv::ParseInvariantNumber(text)) {
        // Whatever parses is a plain number text: the C reader (in the "C" locale) agrees once commas go.
        if (text.find_first_of("iInN") == std::string::npos && text.find('\0') == std::string::npos) {
            std::string plain;
            for (char c : text)
                if (c != ',') plain.push_back(c);
            double ref = std::strtod(plain.c_str(), nullptr);
            if (!(ref == *v || (std::isinf(ref) && std::isinf(*v)) || std::fabs(ref - *v) <= 1e-300))
                std::abort();
        }
    }
    (void)mrv::ParseBool(text);
    std::string path = mrv::ScriptPackagePath(text);
    if (path.size() < 10 || path.compare(path.size() - 10, 10, ".lua.bytes") != 0) std::abort();
    if (binding::EscapeLuaString(text).find('\n') != std::string::npos) std::abort();
    return 0;
}
