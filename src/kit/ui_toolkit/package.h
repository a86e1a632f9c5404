#pragma once
// UI packages: named sets of items addressed as "ui://Package/Item": images (textures) and widget
// descriptions that CreateObject builds. A package comes from its description text (see
// package_desc.h and docs/ui-packages.md for the format), or by hand with AddItem.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_toolkit/package_desc.h"

namespace kit::ui {

class TextureObject;
class UIObject;

class Package {
  public:
    explicit Package(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void AddItem(const std::string& itemName, std::shared_ptr<TextureObject> texture);
    std::shared_ptr<TextureObject> GetItemTexture(const std::string& itemName) const;
    bool HasItem(const std::string& itemName) const {
        return items_.count(itemName) != 0 || widgets_.count(itemName) != 0;
    }
    std::vector<std::string> ItemNames() const;
    // Builds the widget item `itemName`; null when there is none. `depth` counts nested items and
    // `budget` the widgets still allowed, so a description cannot make an endless or huge tree.
    std::shared_ptr<UIObject> CreateObject(const std::string& itemName, int depth = 0,
                                           int* budget = nullptr) const;
    static constexpr int kMaxWidgets = 20000;

    // The package named `name`, added when missing.
    static std::shared_ptr<Package> AddPackage(const std::string& name);
    // A package from its description; an existing package of the same name is replaced. On a broken
    // description: null, `error` says why, and nothing changes.
    static std::shared_ptr<Package> AddPackageFromText(const std::string& text, std::string& error);
    static std::shared_ptr<Package> GetByName(const std::string& name);
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static std::vector<std::string> PackageNames();
    // The texture of "ui://Package/Item"; null when the address is malformed or unknown.
    static std::shared_ptr<TextureObject> GetTextureByURL(const std::string& url);
    static std::shared_ptr<UIObject> CreateObject(const std::string& pkg, const std::string& item);
    static std::shared_ptr<UIObject> CreateObjectFromURL(const std::string& url);
    // "ui://Package/Item" when that item exists, else empty.
    static std::string GetItemURL(const std::string& pkg, const std::string& item);
    static constexpr const char* kUrlPrefix = "ui://";

  private:
    std::string name_;
    std::map<std::string, std::shared_ptr<TextureObject>> items_;
    std::map<std::string, WidgetDesc> widgets_;
};

}  // namespace kit::ui
