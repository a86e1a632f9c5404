/*
 * Generates Lua documentation from the binding registry: a reference on standard output, a report
 * of gaps in the notes, or stub files for editors and luacheck. Each subcommand fills a fresh
 * Registry through RegisterAllExports when its callback runs, then asks it for the text or lists
 * it needs, so the results follow the exports built into this program.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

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
        // Written by length and not as a format string, so percent signs in the document come out
        // unchanged.
        std::fwrite(doc.data(), 1, doc.size(), stdout);
    });
    // What the reference does not explain yet: one "Type.member" a line, and notes naming no member.
    auto* gaps = cmd->add_subcommand(
        "lua-gaps", "exported members without a note, types without a summary, and notes naming no member");
    gaps->callback([] {
        binding::Registry r;
        RegisterAllExports(r);
        auto unnoted = r.UnnotedMembers();
        for (const std::string& m : unnoted) std::printf("no note: %s\n", m.c_str());
        auto bare = r.UnsummarisedTypes();
        for (const std::string& t : bare) std::printf("no summary: %s\n", t.c_str());
        auto stray = r.StrayNotes();
        for (const std::string& m : stray) std::printf("stray note: %s\n", m.c_str());
        std::printf("%zu members without a note, %zu types without a summary, %zu stray notes\n",
                    unnoted.size(), bare.size(), stray.size());
        // Missing notes and summaries are just reported; a stray note makes the command fail, so a
        // script can catch notes that match no exported member.
        if (!stray.empty()) throw CLI::RuntimeError(1);
    });
    // Annotations for a Lua language server and a luacheck configuration, written into a folder.
    static std::string stubsDir = ".";
    auto* stubs =
        cmd->add_subcommand("lua-stubs", "type annotations (mrv_api.lua) and .luacheckrc for game scripts");
    stubs->add_option("dir", stubsDir, "folder to write them into")->capture_default_str();
    // Needs no capture because stubsDir is static and still exists when the callback runs.
    stubs->callback([] {
        binding::Registry r;
        RegisterAllExports(r);
        std::filesystem::create_directories(stubsDir);
        // Both texts are generated before the first file is opened. Existing files of these names
        // are overwritten.
        for (const auto& [name, text] : {std::pair{std::string("mrv_api.lua"), r.LuaStubs()},
                                         std::pair{std::string(".luacheckrc"), r.LuacheckConfig()}}) {
            std::ofstream out(std::filesystem::path(stubsDir) / name, std::ios::binary);
            out << text;
            if (!out)
                throw CLI::RuntimeError("cannot write " + (std::filesystem::path(stubsDir) / name).string(),
                                        1);
            std::printf("%s\n", (std::filesystem::path(stubsDir) / name).string().c_str());
        }
    });
}

}  // namespace mrv::app
