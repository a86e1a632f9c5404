#include <cstdio>

#include "apps/mrv/commands.h"
#include "binding/docs.h"
#include "binding/registry.h"
#include "host/lua_exports.h"
#include "luamods/luamods.h"

namespace mrv::app {

void AddDocsCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("docs", "print generated documentation");
    cmd->require_subcommand(1);
    auto* api = cmd->add_subcommand("lua-api", "the Lua API reference (mrv docs lua-api > docs/lua-api.md)");
    api->callback([] {
        binding::Registry r;
        RegisterAllExports(r);
        std::string doc = binding::ApiDocument(r, luamods::ModulesMarkdown());
        std::fwrite(doc.data(), 1, doc.size(), stdout);
    });
}

}  // namespace mrv::app
