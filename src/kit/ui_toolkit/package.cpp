/*
 * Keeps the registry of packages by name and resolves item addresses against it. An address is
 * split into package and item, the package is looked up, and the item comes either from its
 * textures or from its widget descriptions, which BuildWidget turns into objects. The registry is
 * one map shared by all the static methods, and it holds packages by shared pointer, so a removed
 * package lives on for whoever still holds it.
 */
#include "kit/ui_toolkit/package.h"

#include "engine/assets/texture2d.h"
#include "kit/ui_toolkit/package_build.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {
namespace {
std::map<std::string, std::shared_ptr<Package>>& Packages() {
    static std::map<std::string, std::shared_ptr<Package>> p;
    return p;
}

bool SplitURL(const std::string& url, std::string& pkg, std::string& item) {
    const std::string prefix = Package::kUrlPrefix;
    if (url.compare(0, prefix.size(), prefix) != 0) return false;
    auto slash = url.find('/', prefix.size());
    if (slash == std::string::npos) return false;
    pkg = url.substr(prefix.size(), slash - prefix.size());
    item = url.substr(slash + 1);
    return true;
}
}  // namespace

void Package::AddItem(const std::string& itemName, std::shared_ptr<TextureObject> texture) {
    items_[itemName] = std::move(texture);
}

std::shared_ptr<TextureObject> Package::GetItemTexture(const std::string& itemName) const {
    auto it = items_.find(itemName);
    return it == items_.end() ? nullptr : it->second;
}

// Images come first, then widgets, each sorted by name; a name used for both appears twice.
std::vector<std::string> Package::ItemNames() const {
    std::vector<std::string> out;
    for (auto& [n, t] : items_) out.push_back(n);
    for (auto& [n, w] : widgets_) out.push_back(n);
    return out;
}

std::shared_ptr<UIObject> Package::CreateObject(const std::string& itemName, int depth, int* budget) const {
    auto it = widgets_.find(itemName);
    if (it == widgets_.end()) return nullptr;
    int own = kMaxWidgets;
    // Passes the caller's own counter by reference when there is one, so nested items draw on the
    // same allowance; a top-level call starts a fresh one.
    auto o = BuildWidget(it->second, *this, depth, budget ? *budget : own);
    if (o) o->resourceURL = kUrlPrefix + name_ + "/" + itemName;
    return o;
}

std::shared_ptr<Package> Package::AddPackage(const std::string& name) {
    auto& p = Packages()[name];
    if (!p) p = std::make_shared<Package>(name);
    return p;
}

std::shared_ptr<Package> Package::AddPackageFromText(const std::string& text, std::string& error) {
    PackageDesc desc;
    if (!ParsePackageDesc(text, desc, error)) return nullptr;
    // Filled apart from the registry and entered there only after every image has passed, so an
    // early return leaves the existing package in place.
    auto p = std::make_shared<Package>(desc.name);
    constexpr float kMaxImage = 2048;
    for (auto& img : desc.images) {
        // Checked before the pixel buffer is sized: the largest image allowed, 2048x2048, already
        // takes 4,194,304 colours.
        if (img.width < 1 || img.height < 1 || img.width > kMaxImage || img.height > kMaxImage) {
            error = "image '" + img.name + "': size must be 1.." + std::to_string(int(kMaxImage));
            return nullptr;
        }
        // Images are a single flat colour, opaque white unless "color" is given.
        float c[4] = {1, 1, 1, 1};
        if (img.props.count("color") && !ParseColor(img.props["color"], c)) {
            error = "image '" + img.name + "': bad colour '" + img.props["color"] + "'";
            return nullptr;
        }
        int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
        auto tex = engine::Texture2D::Create(w, h);
        tex->SetPixels(0, 0, w, h,
                       std::vector<engine::Color>(size_t(w) * h, engine::Color(c[0], c[1], c[2], c[3])));
        tex->Apply();
        tex->SetName(desc.name + "/" + img.name);
        p->AddItem(img.name, std::make_shared<TextureObject>(tex, w, h));
    }
    for (auto& w : desc.widgets) p->widgets_[w.name] = std::move(w);
    Packages()[desc.name] = p;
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

// Looks among the images only, so the address of a widget item gives null.
std::shared_ptr<TextureObject> Package::GetTextureByURL(const std::string& url) {
    std::string pkg, item;
    if (!SplitURL(url, pkg, item)) return nullptr;
    auto p = GetByName(pkg);
    return p ? p->GetItemTexture(item) : nullptr;
}

std::shared_ptr<UIObject> Package::CreateObject(const std::string& pkg, const std::string& item) {
    auto p = GetByName(pkg);
    return p ? p->CreateObject(item) : nullptr;
}

std::shared_ptr<UIObject> Package::CreateObjectFromURL(const std::string& url) {
    std::string pkg, item;
    if (!SplitURL(url, pkg, item)) return nullptr;
    return CreateObject(pkg, item);
}

std::string Package::GetItemURL(const std::string& pkg, const std::string& item) {
    auto p = GetByName(pkg);
    if (!p || !p->HasItem(item)) return {};
    return kUrlPrefix + pkg + "/" + item;
}

}  // namespace kit::ui
