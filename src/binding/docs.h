#pragma once
// docs/lua-api.md holds generated sections between "<!-- BEGIN GENERATED: name -->" and
// "<!-- END GENERATED: name -->"; each is Registry::DumpMarkdown() of some registrations. Tests compare
// them and, with MRV_UPDATE_DOCS=1 set, rewrite them.
#include <optional>
#include <string>
#include <string_view>

namespace binding {

class Registry;

// The whole Lua API reference: how scripts reach the host, the built-ins of every environment, the
// exported types of `exports`, then `modules` (hand-written text about the native modules).
std::string ApiDocument(const Registry& exports, std::string_view modules);

std::optional<std::string> ExtractGeneratedSection(const std::string& doc, const std::string& section);
std::string ReplaceGeneratedSection(const std::string& doc, const std::string& section,
                                    const std::string& body);

}  // namespace binding
