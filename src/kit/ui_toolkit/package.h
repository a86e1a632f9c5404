#pragma once
// UI packages: named sets of items (images) addressed as "ui://Package/Item".
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class TextureObject;

class Package {
  public:
    explicit Package(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void AddItem(const std::string& itemName, std::shared_ptr<TextureObject> texture);
    std::shared_ptr<TextureObject> GetItemTexture(const std::string& itemName) const;
    bool HasItem(const std::string& itemName) const { return items_.count(itemName) != 0; }

    // The package named `name`, added when missing.
    static std::shared_ptr<Package> AddPackage(const std::string& name);
    static std::shared_ptr<Package> GetByName(const std::string& name);
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static std::vector<std::string> PackageNames();
    // The texture of "ui://Package/Item"; null when the address is malformed or unknown.
    static std::shared_ptr<TextureObject> GetTextureByURL(const std::string& url);
    static constexpr const char* kUrlPrefix = "ui://";

  private:
    std::string name_;
    std::map<std::string, std::shared_ptr<TextureObject>> items_;
};

}  // namespace kit::ui
