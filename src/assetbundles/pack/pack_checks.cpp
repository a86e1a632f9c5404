/*
 * Checks that stop a build before it writes content that would fail later. Most return false with
 * a message in `error`; UnsafeNameReason instead returns the reason itself, empty when the name is
 * fine. The source checks parse bytes already in memory, while the plan checks look only at names
 * and dependencies and leave the plan unchanged. CheckDependencyCycles sees just the dependencies
 * recorded so far, so it has to run after AddReferenceDependencies.
 */
#include "assetbundles/pack/pack_checks.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <lua.hpp>
#include <map>
#include <memory>

#include "assetbundles/asset_bundle_utility.h"

namespace mrv::pack {

namespace {

// The two bundle names are compared with PlannedBundle::logicalName, not with the file name.
constexpr const char* kScriptBundle = "mapa.assetbundle";
constexpr const char* kLauncherBundle = "uipackages.login.assetbundle";
constexpr const char* kLauncherPath = "UIPackages/Login/Launcher/LauncherMain.lua.bytes";

// A string shorter than the prefix compares unequal, so "Map" does not start with "MapA/".
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Both endings are needed: "x.lua.bytes" does not end in ".lua".
bool IsScript(const std::string& packagePath) {
    return AssetBundleUtility::EndsWith(packagePath, ".lua.bytes") ||
           AssetBundleUtility::EndsWith(packagePath, ".lua");
}

int LineOfOffset(const std::vector<uint8_t>& bytes, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    return 1 + static_cast<int>(
                   std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

std::string UnsafeNameReason(const std::string& p) {
    if (p.find(',') != std::string::npos) return "holds a ',' which the catalogues use as separator";
    if (p.find('|') != std::string::npos) return "holds a '|' which the catalogues use as separator";
    if (p.find_first_of("\r\n") != std::string::npos) return "holds a line end";
    // Read as unsigned, so the bytes of non-ASCII UTF-8 letters (0x80 and up) do not turn negative
    // and count as control characters.
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f) return "holds a control character";
    return {};
}

bool CheckLuaSource(const std::string& packagePath, const std::vector<uint8_t>& bytes, std::string& error) {
    // The state closes on every return path.
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L) {
        error = packagePath + ": no memory to check the script";
        return false;
    }
    // "=PATH" makes Lua's own message read "PATH:LINE: ...".
    std::string chunk = "=" + packagePath;
    // The mode "bt" accepts both source text and precompiled chunks. Loading only compiles; the
    // chunk is left on the stack and never called.
    if (luaL_loadbufferx(L.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunk.c_str(),
                         "bt") == LUA_OK)
        return true;
    const char* msg = lua_tostring(L.get(), -1);
    // Copies the text while the Lua state that owns it is still open.
    error = msg ? msg : packagePath + ": the script does not compile";
    // Lua shortens long chunk names in its messages, so the full path is added when the message
    // does not begin with it.
    if (!StartsWith(error, packagePath)) error = packagePath + ": " + error;
    return false;
}

bool CheckJsonSource(const std::string& packagePath, const std::vector<uint8_t>& bytes, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!doc.HasParseError()) return true;
    error = packagePath + ":" + std::to_string(LineOfOffset(bytes, doc.GetErrorOffset())) + ": not JSON (" +
            rapidjson::GetParseError_En(doc.GetParseError()) + ")";
    return false;
}

// isComponentType must not be empty, because it is called without a test.
bool CheckPrefabComponentTypes(const std::string& packagePath, const std::vector<uint8_t>& bytes,
                               const std::function<bool(const std::string&)>& isComponentType,
                               std::string& error) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Parses a second time only to get the message with the line number.
    if (doc.HasParseError()) return CheckJsonSource(packagePath, bytes, error);
    // Iterative walk: a hostile prefab may nest deeply.
    std::vector<std::pair<const rapidjson::Value*, std::string>> todo{{&doc, "prefab"}};
    while (!todo.empty()) {
        // Copies the pair, because pop_back destroys the element it came from.
        auto [node, where] = todo.back();
        todo.pop_back();
        if (!node->IsObject()) continue;
        auto comps = node->FindMember("components");
        if (comps != node->MemberEnd() && comps->value.IsArray())
            for (rapidjson::SizeType i = 0; i < comps->value.Size(); ++i) {
                const auto& c = comps->value[i];
                // An entry without a string "type" is passed over, not refused; only a type that
                // is present can be unknown.
                if (!c.IsObject() || !c.HasMember("type") || !c["type"].IsString()) continue;
                std::string type = c["type"].GetString();
                if (!isComponentType(type)) {
                    error = packagePath + ": " + where + ".components[" + std::to_string(i) +
                            "].type: unknown component type \"" + type + "\"";
                    return false;
                }
            }
        // Children go on the stack last first, so child 0 is taken first and the first error
        // reported is the first in document order. The stored pointers stay valid because the
        // document is not changed during the walk.
        auto children = node->FindMember("children");
        if (children != node->MemberEnd() && children->value.IsArray())
            for (rapidjson::SizeType i = children->value.Size(); i-- > 0;)
                todo.emplace_back(&children->value[i], where + ".children[" + std::to_string(i) + "]");
    }
    return true;
}

bool CheckBootBundles(const PackPlan& plan, std::string& error) {
    for (const auto& b : plan.bundles) {
        for (const auto& a : b.assets) {
            if (a.packagePath == "UIPackages/Login/LauncherMain.lua.bytes") {
                error = a.packagePath + ": the launcher must be " + kLauncherPath +
                        " (module Launcher.LauncherMain is read from UIPackages/Login/Launcher/)";
                return false;
            }
            if (!IsScript(a.packagePath)) continue;
            // Stays null for scripts outside the two boot folders, which may go into any bundle.
            const char* want = nullptr;
            if (StartsWith(a.packagePath, "MapA/"))
                want = kScriptBundle;
            else if (StartsWith(a.packagePath, "UIPackages/Login/"))
                want = kLauncherBundle;
            // If a rule splits "MapA/" into several bundles, the first script that lands outside
            // "mapa.assetbundle" stops the build.
            if (want && b.logicalName != want) {
                error = a.packagePath + " goes into " + b.logicalName + ", but the boot loads only " + want +
                        ": make the folder one bundle (rule mode \"single\" in pack.json)";
                return false;
            }
        }
    }
    return true;
}

bool CheckDependencyCycles(const PackPlan& plan, std::string& error) {
    // Dependencies are file names, so this index leads from them back to the planned bundles.
    std::map<std::string, const PlannedBundle*> byFile;
    for (const auto& b : plan.bundles) byFile[b.fileName] = &b;
    // Depth-first with colours: 1 on the current path, 2 finished.
    std::map<std::string, int> colour;
    std::vector<std::string> path;
    // A std::function, so that the lambda can call itself. When it returns false the path is left
    // as it is, since the search ends there.
    std::function<bool(const PlannedBundle&)> visit = [&](const PlannedBundle& b) {
        colour[b.fileName] = 1;
        path.push_back(b.logicalName);
        for (const auto& d : b.directDependencies) {
            auto it = byFile.find(d);
            if (it == byFile.end()) continue;
            // Indexing creates the entry with 0, meaning not visited yet.
            int c = colour[d];
            // The message starts at the repeated bundle, not at the root of the search: for a -> b
            // -> c -> b the path is a, b, c and the text reads "b -> c -> b".
            if (c == 1) {
                std::string text;
                auto start = std::find(path.begin(), path.end(), it->second->logicalName);
                for (auto p = start; p != path.end(); ++p) text += *p + " -> ";
                error = "bundle dependencies form a cycle: " + text + it->second->logicalName;
                return false;
            }
            if (c == 0 && !visit(*it->second)) return false;
        }
        path.pop_back();
        // A finished bundle is not walked again, so two bundles sharing a dependency form no cycle
        // and cost no second visit.
        colour[b.fileName] = 2;
        return true;
    };
    // Starts from every bundle not yet reached, since one start need not lead to all of them.
    for (const auto& b : plan.bundles)
        if (colour[b.fileName] == 0 && !visit(b)) return false;
    return true;
}

}  // namespace mrv::pack
