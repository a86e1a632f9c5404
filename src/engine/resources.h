#pragma once
// Built-in resources: assets packed into the application itself (not into a bundle), found by a path
// without extension under the application's "Resources" folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// What Load may return: a text asset (.txt, .bytes, .json, .lua) or a texture (.png).
enum class ResourceType { Any, TextAsset, Texture2D };

class ResourceRequest {
  public:
    bool isDone() const { return done_; }
    bool IsDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Reading the asset completes the load at once.
    std::shared_ptr<Object> asset();

  private:
    friend class Resources;
    std::string path_;
    ResourceType type_ = ResourceType::Any;
    bool done_ = false;
    std::shared_ptr<Object> asset_;
};

class Resources {
  public:
    // Null when there is no such resource of that type. A path leaving the folder finds nothing.
    static std::shared_ptr<Object> Load(const std::string& path, ResourceType type = ResourceType::Any);
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path,
                                                      ResourceType type = ResourceType::Any);
    // "<dataPath>/Resources".
    static std::string Folder();
};

}  // namespace engine
