/*
 * Turns pack.json into a PackConfig and answers the build's questions about it. LoadPackConfig
 * starts from a default config, changes it key by key while parsing, and finishes with
 * AddDefaultRules, so a missing file and a short one both end with the boot's two folders covered.
 * The query methods only read the loaded lists: ModeFor picks the bundling rule for a folder,
 * while IsBackground and IsIgnored match names against patterns with a "*" at the end or at the
 * start. Parsing is strict, and the first problem ends it with a message that starts with the
 * config's path.
 */
#include "assetbundles/pack/pack_config.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mrv::pack {

namespace {

// The character after the prefix must be a slash, so "UIPackages/Login" is under "UIPackages" but
// "UIPackages2" is not. The size test comes first and keeps path[folder.size()] inside the string.
bool IsUnder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

bool ReadStringList(const rapidjson::Value& v, std::vector<std::string>& out, const char* key,
                    std::string& error) {
    if (!v.IsArray()) {
        error = std::string("\"") + key + "\" must be an array of strings";
        return false;
    }
    // The list from the file replaces what was there: giving "ignore" drops the built-in
    // ".DS_Store" and "*.meta" unless the file repeats them.
    out.clear();
    for (const auto& s : v.GetArray()) {
        if (!s.IsString()) {
            error = std::string("\"") + key + "\" must be an array of strings";
            return false;
        }
        out.emplace_back(s.GetString(), s.GetStringLength());
    }
    return true;
}

}  // namespace

BundleMode PackConfig::ModeFor(const std::string& folderPackagePath, std::string* ruleFolder) const {
    const BundleRule* best = nullptr;
    // The longest folder wins whatever the order of the rules: with rules for "UIPackages" and
    // "UIPackages/Login", the path "UIPackages/Login/Icons" takes the second. Of two rules for the
    // same folder the first is kept, because a later one has to be strictly longer.
    for (const auto& r : rules)
        if (IsUnder(folderPackagePath, r.folder) && (!best || r.folder.size() > best->folder.size()))
            best = &r;
    if (ruleFolder) *ruleFolder = best ? best->folder : std::string();
    return best ? best->mode : BundleMode::Folder;
}

bool PackConfig::IsBackground(const std::string& logicalName) const {
    for (const auto& b : background) {
        // "ui.*" compares the first three characters, so "ui.login" matches; a lone "*" compares
        // none and matches every name. A name shorter than the prefix compares unequal.
        if (!b.empty() && b.back() == '*') {
            if (logicalName.compare(0, b.size() - 1, b, 0, b.size() - 1) == 0) return true;
        } else if (b == logicalName) {
            return true;
        }
    }
    return false;
}

bool PackConfig::IsIgnored(const std::string& fileName) const {
    for (const auto& i : ignore) {
        // "*.meta" leaves the suffix ".meta". The size test keeps the subtraction from wrapping
        // when the name is shorter than the suffix.
        if (!i.empty() && i.front() == '*') {
            std::string suf = i.substr(1);
            if (fileName.size() >= suf.size() &&
                fileName.compare(fileName.size() - suf.size(), suf.size(), suf) == 0)
                return true;
        } else if (i == fileName) {
            return true;
        }
    }
    return false;
}

void AddDefaultRules(PackConfig& config) {
    // The boot loads the script folder and the login folder each as one bundle (every script of the
    // folder, subfolders included), so that is what they are unless pack.json says otherwise.
    for (const char* folder : {"MapA", "UIPackages/Login"}) {
        bool given = false;
        // Only an exact folder match counts as given. A rule for "UIPackages" alone still gets
        // "UIPackages/Login" added beside it, and being longer, that one wins in ModeFor.
        for (const auto& r : config.rules) given = given || r.folder == folder;
        if (!given) config.rules.push_back({folder, BundleMode::Single});
    }
}

bool LoadPackConfig(const std::string& path, PackConfig& out, std::string& error) {
    out = PackConfig{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        AddDefaultRules(out);
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // A file that exists but cannot be read leaves the text empty, and an empty document is a
    // parse error, so it does not pass for a missing file.
    if (doc.HasParseError()) {
        error = path + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                std::to_string(doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        error = path + ": the config must be a JSON object";
        return false;
    }
    auto fail = [&](const std::string& msg) {
        error = path + ": " + msg;
        return false;
    };
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key = it->name.GetString();
        const auto& v = it->value;
        if (key == "rules") {
            if (!v.IsArray()) return fail("\"rules\" must be an array");
            for (const auto& r : v.GetArray()) {
                std::string where = "rules[" + std::to_string(out.rules.size()) + "]";
                if (!r.IsObject() || !r.HasMember("folder") || !r["folder"].IsString())
                    return fail(where + ": each rule needs a \"folder\" string");
                for (auto m = r.MemberBegin(); m != r.MemberEnd(); ++m) {
                    std::string k = m->name.GetString();
                    if (k != "folder" && k != "mode")
                        return fail(where + ": unknown key \"" + k +
                                    "\" (a rule has \"folder\" and \"mode\")");
                }
                if (r.HasMember("mode") && !r["mode"].IsString())
                    return fail(where + ".mode: must be one of folder, single, file");
                BundleRule rule;
                // Trailing slashes go because ModeFor and AddDefaultRules compare against folder
                // paths without one: "UIPackages/Login/" becomes "UIPackages/Login". A folder of
                // "/" ends up empty and so covers the whole package.
                rule.folder = r["folder"].GetString();
                while (!rule.folder.empty() && rule.folder.back() == '/') rule.folder.pop_back();
                std::string mode = r.HasMember("mode") ? r["mode"].GetString() : "folder";
                if (mode == "folder")
                    rule.mode = BundleMode::Folder;
                else if (mode == "single")
                    rule.mode = BundleMode::Single;
                else if (mode == "file")
                    rule.mode = BundleMode::File;
                else
                    return fail("rule mode \"" + mode + "\" is not one of folder, single, file");
                out.rules.push_back(rule);
            }
        } else if (key == "dependencies") {
            if (!v.IsObject()) return fail("\"dependencies\" must be an object");
            for (auto d = v.MemberBegin(); d != v.MemberEnd(); ++d) {
                std::vector<std::string> list;
                if (!ReadStringList(d->value, list, "dependencies", error)) return fail(error);
                out.dependencies[d->name.GetString()] = list;
            }
        } else if (key == "background") {
            if (!ReadStringList(v, out.background, "background", error)) return fail(error);
        } else if (key == "ignore") {
            if (!ReadStringList(v, out.ignore, "ignore", error)) return fail(error);
        } else if (key == "version_file") {
            if (!v.IsString() || v.GetStringLength() == 0)
                return fail("\"version_file\" must be a file name");
            out.versionFile = v.GetString();
            if (out.versionFile.find('/') != std::string::npos ||
                out.versionFile.find("..") != std::string::npos)
                return fail("\"version_file\" must be a plain file name");
        } else {
            // A misspelt key stops the load instead of being dropped without notice.
            return fail("unknown key \"" + key + "\"");
        }
    }
    AddDefaultRules(out);
    return true;
}

}  // namespace mrv::pack
