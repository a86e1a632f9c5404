/*
 * Keeps a list of object paths with an on or off flag and answers whether a curve's path may be
 * animated, letting the closest listed ancestor decide.
 */
#include "engine/animation/avatar_mask.h"

#include <algorithm>

namespace engine {

void AvatarMask::AddTransformPath(const std::string& path, bool active) {
    // Dropping the old entry first keeps each path listed once, and moves a re-added path to the
    // end.
    RemoveTransformPath(path);
    paths_.push_back({path, active});
}

void AvatarMask::RemoveTransformPath(const std::string& path) {
    std::erase_if(paths_, [&](const Entry& e) { return e.path == path; });
}

std::string AvatarMask::GetTransformPath(int index) const {
    return index >= 0 && index < transformCount() ? paths_[index].path : std::string();
}

bool AvatarMask::GetTransformActive(int index) const {
    return index >= 0 && index < transformCount() && paths_[index].active;
}

bool AvatarMask::Allows(const std::string& path) const {
    if (paths_.empty()) return true;
    // The longest listed path that is the curve's path or one of its parents decides.
    size_t best = 0;
    bool allowed = false, found = false;
    for (const auto& e : paths_) {
        // The slash test keeps Arm from matching Arm2, while an empty listed path matches
        // everything.
        bool prefix = e.path.empty() || path == e.path ||
                      (path.size() > e.path.size() && path.compare(0, e.path.size(), e.path) == 0 &&
                       path[e.path.size()] == '/');
        if (prefix && (!found || e.path.size() >= best)) {
            best = e.path.size();
            allowed = e.active;
            found = true;
        }
    }
    // Stays false when the list has entries but none covers the path.
    return allowed;
}

}  // namespace engine
