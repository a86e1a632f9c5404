/*
 * Reads and writes the table of bundles with their hashes and dependencies, and answers lookups by
 * bundle name. Decode reads the records and then runs Validate, so success means unique names and
 * dependencies that resolve, and failure leaves the list empty. Encode writes what it is given
 * without validating. The queries that take a name go through Find, a linear search that gives
 * null once the object is destroyed, so a destroyed manifest answers with empty results.
 */
#include "engine/bundle/asset_bundle_manifest.h"

#include <deque>
#include <set>
#include <unordered_set>

#include "engine/bundle/byte_io.h"

namespace engine {

void ManifestData::Encode(ByteWriter& w) const {
    w.U32(static_cast<uint32_t>(bundles.size()));
    for (const auto& b : bundles) {
        w.Str(b.name);
        w.Bytes(b.hash.bytes.data(), b.hash.bytes.size());
        w.U32(static_cast<uint32_t>(b.dependencies.size()));
        for (const auto& d : b.dependencies) w.Str(d);
    }
}

bool ManifestData::Decode(ByteReader& r, std::string& error) {
    bundles.clear();
    // name length (4) + hash (16) + dependency count (4)
    bundles.resize(r.Count(24, kMaxBundles));
    for (auto& b : bundles) {
        b.name = r.Str(1024);
        auto h = r.Bytes(16);
        // After a failed read the span is empty, so the length test keeps the copy from reading
        // past it.
        if (h.size() == 16) std::copy(h.begin(), h.end(), b.hash.bytes.begin());
        // An empty string still takes its 4-byte length: with 40 bytes left, a count of 11 is
        // refused before the resize.
        b.dependencies.resize(r.Count(4, kMaxBundles));
        for (auto& d : b.dependencies) d = r.Str(1024);
        if (!r.ok()) break;
    }
    if (!r.ok()) {
        error = "manifest: " + r.error();
        bundles.clear();
        return false;
    }
    if (!Validate(error)) {
        bundles.clear();
        return false;
    }
    return true;
}

bool ManifestData::Validate(std::string& error) const {
    std::set<std::string_view> names;
    for (const auto& b : bundles) {
        if (b.name.empty() || !names.insert(b.name).second) {
            error = "manifest: empty or repeated bundle name \"" + b.name + "\"";
            return false;
        }
    }
    // Needs a second pass because a bundle may depend on one listed after it.
    for (const auto& b : bundles) {
        std::set<std::string_view> deps;
        for (const auto& d : b.dependencies) {
            // A dependency named twice by the same bundle is refused too, through the failed
            // insert.
            if (d == b.name || !names.count(d) || !deps.insert(d).second) {
                error = "manifest: bundle \"" + b.name + "\" has a bad dependency \"" + d + "\"";
                return false;
            }
        }
    }
    return true;
}

AssetBundleManifest::AssetBundleManifest(ManifestData data) : data_(std::move(data)) {
    SetName("AssetBundleManifest");
}

const ManifestData::Bundle* AssetBundleManifest::Find(std::string_view name) const {
    if (IsDestroyed()) return nullptr;
    for (const auto& b : data_.bundles)
        if (b.name == name) return &b;
    return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    if (IsDestroyed()) return out;
    out.reserve(data_.bundles.size());
    for (const auto& b : data_.bundles) out.push_back(b.name);
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view name) const {
    const auto* b = Find(name);
    return b ? b->hash : Hash128{};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
    const auto* b = Find(name);
    return b ? b->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
    std::vector<std::string> out;
    const auto* start = Find(name);
    if (!start) return out;
    // Starting with the bundle itself cuts cycles: if A needs B, and B needs A and C, the answer
    // for A is B, C.
    std::unordered_set<std::string> seen{start->name};
    std::deque<const ManifestData::Bundle*> queue{start};
    while (!queue.empty()) {
        const auto* b = queue.front();
        queue.pop_front();
        for (const auto& d : b->dependencies) {
            if (!seen.insert(d).second) continue;
            out.push_back(d);
            // The constructor does not validate, so a name without an entry is still reported but
            // leads no further.
            if (const auto* next = Find(d)) queue.push_back(next);
        }
    }
    return out;
}

}  // namespace engine
