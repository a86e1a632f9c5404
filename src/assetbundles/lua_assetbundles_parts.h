#pragma once
// The parts of RegisterAssetbundles, and the conversions they share.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assetbundles/asset_bundle_manager.h"
#include "binding/binding.h"
#include "engine/scene/object.h"

namespace lua_assetbundles {

using Obj = std::shared_ptr<engine::Object>;
using Bundle = std::shared_ptr<engine::AssetBundle>;
using Mgr = AssetBundleManager;
using AssetCb = std::function<void(Obj)>;
using NameOut = binding::Out<std::optional<std::string>>;

// MapAssetPath's two out names: set on a hit, none on a miss.
template <class F>
bool MapNames(NameOut bundle, NameOut asset, F map) {
    std::string b, a;
    if (!map(b, a)) return false;
    *bundle = std::move(b);
    *asset = std::move(a);
    return true;
}

// Engine references go to Lua as shared pointers: a destroyed object reads as nil.
template <class T>
std::shared_ptr<T> Out(const engine::Ref<T>& r) {
    return r ? r.shared() : nullptr;
}
template <class T>
engine::Ref<T> In(const std::shared_ptr<T>& p) {
    return engine::Ref<T>(p);
}

void RegisterLoaders(binding::Registry& r);  // the waitable load objects and the web requester
void RegisterManager(binding::Registry& r);  // AssetBundleManager
}  // namespace lua_assetbundles
