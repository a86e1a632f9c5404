#pragma once
// Links that make a widget follow another one (a sibling or its parent): an edge that keeps its distance
// to an edge of the target, or a width/height that grows with the target's.
#include <memory>
#include <vector>

namespace kit::ui {

class UIObject;

enum class LinkType {
    LeftToLeft = 0,
    LeftToCenter,
    LeftToRight,
    CenterToCenter,
    RightToLeft,
    RightToCenter,
    RightToRight,
    TopToTop,
    TopToMiddle,
    TopToBottom,
    MiddleToMiddle,
    BottomToTop,
    BottomToMiddle,
    BottomToBottom,
    Width,
    Height,
    Size
};

class LayoutLinks {
  public:
    explicit LayoutLinks(UIObject* owner) : owner_(owner) {}
    ~LayoutLinks();
    // With usePercent a width/height link keeps the size ratio taken now instead of the difference.
    void Add(const std::shared_ptr<UIObject>& target, LinkType type, bool usePercent = false);
    void Remove(const UIObject* target, LinkType type);
    void ClearFor(const UIObject* target);
    void ClearAll();
    bool Contains(const UIObject* target) const;
    int count() const { return static_cast<int>(links_.size()); }

    void OnTargetMoved(const UIObject* target, float dx, float dy);
    void OnTargetResized(const UIObject* target, float dw, float dh);

  private:
    struct Link {
        std::weak_ptr<UIObject> target;
        const UIObject* raw;
        LinkType type;
        bool percent;
        float ratioW, ratioH;
    };
    void Unfollow(const UIObject* target);
    UIObject* owner_;
    std::vector<Link> links_;
};

}  // namespace kit::ui
