/*
 * Turns an extensionless path into an asset object by checking the path, then trying known file
 * extensions in a fixed order until one loads as the wanted type. LoadAsync reads nothing itself:
 * it stores path and type, and the same synchronous Load runs inside the first question put to the
 * request. Nothing is cached between loads, so loading one path twice builds two separate objects.
 */
#include "engine/assets/resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/application.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"

namespace engine {

namespace {

// Only relative paths of plain names: no root, no "..".
bool SafePath(const std::string& path) {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
    // A ".." is refused wherever it stands, so "a/../b" fails too although it would stay inside
    // the folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::shared_ptr<Object> FromFile(const std::string& path, ResourceType type) {
    namespace fs = std::filesystem;
    // Order decides between files that share a name: with Any, "map.txt" wins over "map.png".
    static const std::pair<const char*, ResourceType> kExts[] = {{".txt", ResourceType::TextAsset},
                                                                 {".bytes", ResourceType::TextAsset},
                                                                 {".json", ResourceType::TextAsset},
                                                                 {".lua", ResourceType::TextAsset},
                                                                 {".png", ResourceType::Texture2D}};
    for (const auto& [ext, kind] : kExts) {
        if (type != ResourceType::Any && type != kind) continue;
        fs::path file = fs::path(Resources::Folder()) / (path + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::shared_ptr<Object> made;
        if (kind == ResourceType::TextAsset) {
            made = std::make_shared<TextAsset>(std::move(bytes));
        } else {
            // The 2 x 2 size is a placeholder, since LoadImage replaces both size and pixels.
            auto tex = Texture2D::Create(2, 2);
            if (!tex || !tex->LoadImage(bytes)) continue;
            made = tex.shared();
        }
        made->SetName(fs::path(path).filename().string());
        return made;
    }
    return nullptr;
}

}  // namespace

void ResourceRequest::Complete() {
    // done_ is set even when Load returned null, so a failed load is not repeated by later
    // questions.
    if (done_) return;
    asset_ = Resources::Load(path_, type_);
    done_ = true;
}

std::string Resources::Folder() {
    return (std::filesystem::path(Application::dataPath()) / "Resources").string();
}

std::shared_ptr<Object> Resources::Load(const std::string& path, ResourceType type) {
    if (!SafePath(path)) return nullptr;
    return FromFile(path, type);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, ResourceType type) {
    auto r = std::make_shared<ResourceRequest>();
    r->path_ = path;
    r->type_ = type;
    return r;
}

}  // namespace engine
