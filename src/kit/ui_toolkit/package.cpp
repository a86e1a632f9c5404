#include "kit/ui_toolkit/package.h"

#include "kit/ui_toolkit/texture_object.h"

namespace kit::ui {
namespace {
std::map<std::string, std::shared_ptr<Package>>& Packages() {
    static std::map<std::string, std::shared_ptr<Package>> p;
    return p;
}
}  // namespace

void Package::AddItem(const std::string& itemName, std::shared_ptr<TextureObject> texture) {
    items_[itemName] = std::move(texture);
}

std::shared_ptr<TextureObject> Package::GetItemTexture(const std::string& itemName) const {
    auto it = items_.find(itemName);
    return it == items_.end() ? nullptr : it->second;
}

std::shared_ptr<Package> Package::AddPackage(const std::string& name) {
    auto& p = Packages()[name];
    if (!p) p = std::make_shared<Package>(name);
    return p;
}

std::shared_ptr<Package> Package::GetByName(const std::string& name) {
    auto it = Packages().find(name);
    return it == Packages().end() ? nullptr : it->second;
}

void Package::RemovePackage(const std::string& name) {
    Packages().erase(name);
}
void Package::RemoveAllPackages() {
    Packages().clear();
}

std::vector<std::string> Package::PackageNames() {
    std::vector<std::string> out;
    for (auto& [n, p] : Packages()) out.push_back(n);
    return out;
}

std::shared_ptr<TextureObject> Package::GetTextureByURL(const std::string& url) {
    const std::string prefix = kUrlPrefix;
    if (url.compare(0, prefix.size(), prefix) != 0) return nullptr;
    auto slash = url.find('/', prefix.size());
    if (slash == std::string::npos) return nullptr;
    auto pkg = GetByName(url.substr(prefix.size(), slash - prefix.size()));
    return pkg ? pkg->GetItemTexture(url.substr(slash + 1)) : nullptr;
}

}  // namespace kit::ui
