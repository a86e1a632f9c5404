// docs/lua-api.md against the registrations, and every registration installed into one environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "binding/binding.h"
#include "host/lua_exports.h"
#include "luamods/luamods.h"

namespace {

// Compares the Lua API reference on disk with the text generated from a freshly filled registry,
// then installs the same registrations into a live environment. With MRV_UPDATE_DOCS set to 1 the
// comparison test first writes the generated text and then reads it back.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "line N: have ... / want ..." for the first line that differs.
std::string FirstDifference(const std::string& have, const std::string& want) {
    std::istringstream a(have), b(want);
    std::string la, lb;
    for (int n = 1;; ++n) {
        // Both texts advance on every pass, so n counts the same line in each. When one ends
        // first, its side of the message reads <end>.
        bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
        // Texts that differ only in a final line break also end here, because getline drops it.
        if (ea && eb) return "none";
        if (ea != eb || la != lb)
            return "line " + std::to_string(n) + ": file has '" + (ea ? "<end>" : la) + "', generated '" +
                   (eb ? "<end>" : lb) + "'";
    }
}

TEST(LuaApiDocs, MatchTheRegistrations) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    std::string want = binding::ApiDocument(r, luamods::ModulesMarkdown());
    const std::string path = std::string(MRV_SOURCE_DIR) + "/docs/lua-api.md";
    // Only the exact value 1 rewrites the file. The temporary stream closes at the end of its
    // statement, so ReadFile below sees the whole text.
    if (const char* update = std::getenv("MRV_UPDATE_DOCS"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << want;
    }
    std::string have = ReadFile(path);
    EXPECT_TRUE(have == want) << "docs/lua-api.md differs from the registrations ("
                              << FirstDifference(have, want)
                              << "); regenerate it with `mrv docs lua-api > docs/lua-api.md`";
}

TEST(LuaApiDocs, EveryRegistrationInstalls) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    binding::LuaEnv env;
    luamods::AddBuiltins(env);
    ASSERT_NO_THROW(env.Install(r));
    auto v = env.DoString(R"(
        assert(CS.Engine.GameObject and CS.Engine.Vector3 and CS.Logger and CS.AESUtil)
        assert(type(require('pb').encode) == 'function')
        return CS.Engine.Vector3(1, 2, 3).y
    )",
                          "check");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].As<double>(), 2.0);
    // Neither the installation nor the script may leave a value behind on the Lua stack.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace
