#pragma once
// Which parts of a body a layer animates: object paths under the animated root. A path lets its whole
// subtree through; an empty mask lets everything through.
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class AvatarMask : public Object {
  public:
    void AddTransformPath(const std::string& path, bool active = true);
    void RemoveTransformPath(const std::string& path);
    int transformCount() const { return static_cast<int>(paths_.size()); }
    std::string GetTransformPath(int index) const;
    bool GetTransformActive(int index) const;
    // Whether a curve on `path` passes the mask.
    bool Allows(const std::string& path) const;

  private:
    struct Entry {
        std::string path;
        bool active;
    };
    std::vector<Entry> paths_;
};

}  // namespace engine
