#pragma once
// Built-in resources: assets packed into the application itself (not into a bundle), found by a path
// without extension under the application's "Resources" folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

// What Load may return: a text asset (.txt, .bytes, .json, .lua) or a texture (.png). None is a type no
// resource here has: it finds nothing.
enum class ResourceType { Any, TextAsset, Texture2D, None };

// The file is read when the request is first asked about (isDone, progress or asset), so a task that
// waits for isDone ends.
class ResourceRequest {
  public:
    bool isDone() {
        Complete();
        return true;
    }
    bool IsDone() { return isDone(); }
    float progress() {
        Complete();
        return 1.0f;
    }
    std::shared_ptr<Object> asset() {
        Complete();
        return asset_;
    }

  private:
    friend class Resources;
    void Complete();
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
