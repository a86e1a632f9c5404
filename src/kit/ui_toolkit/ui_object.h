#pragma once
// Widgets of the toolkit: a named display node with a script value, grayed/enabled states, a group,
// layout links to other widgets, and containers that hold widgets in drawing order.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "kit/ui_toolkit/display_node.h"

namespace kit::ui {

class LayoutLinks;
class WidgetGroup;

class UIObject : public DisplayNode {
  public:
    UIObject();
    ~UIObject() override;

    std::string name;
    std::shared_ptr<void> data;  // what a script keeps on the widget
    std::string resourceURL;     // the package item it was made from
    std::string tooltips;
    bool grayed = false;
    bool enabled() const { return enabled_; }
    // A disabled widget is grayed and takes no touches.
    void SetEnabled(bool on);

    // The widget's text and icon where it has one (labels, buttons, text views).
    virtual std::string text() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(const std::string&) {}

    LayoutLinks& relations();
    WidgetGroup* group() const;
    void SetGroup(const std::shared_ptr<WidgetGroup>& g);
    // Visible itself and through its group.
    bool effectiveVisible() const;

    void RemoveFromParent();
    // Centres the widget in its parent (or the root when it has none).
    void Center();
    bool isDisposed() const { return disposed_; }
    // Releases what the widget holds and takes it out of its parent; a disposed widget does nothing more.
    virtual void Dispose();
    // The scene object that draws the widget (made by the drawing pass; destroyed with the widget).
    engine::Ref<engine::GameObject> displayObject;
    // The deepest widget under a global point that takes touches, or null.
    virtual UIObject* HitTest(engine::Vector2 global);

  protected:
    void OnPositionChanged(float dx, float dy) override;
    void OnSizeChanged(float dw, float dh) override;
    bool disposed_ = false;

  private:
    friend class Container;
    friend class LayoutLinks;
    std::unique_ptr<LayoutLinks> relations_;
    std::vector<std::weak_ptr<UIObject>> followers_;  // widgets with links to this one
    std::weak_ptr<WidgetGroup> group_;
    bool enabled_ = true;
};

class Container : public UIObject {
  public:
    ~Container() override;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<UIObject>>& children() const { return children_; }
    std::shared_ptr<UIObject> GetChildAt(int index) const;
    std::shared_ptr<UIObject> GetChild(const std::string& name) const;
    // "a.b.c": through nested containers by name.
    std::shared_ptr<UIObject> GetChildByPath(const std::string& path) const;
    int GetChildIndex(const UIObject* child) const;
    void AddChild(const std::shared_ptr<UIObject>& child);
    // Index past the end appends; an existing child moves.
    void AddChildAt(const std::shared_ptr<UIObject>& child, int index);
    void SetChildIndex(const UIObject* child, int index);
    void RemoveChild(const std::shared_ptr<UIObject>& child, bool dispose = false);
    void RemoveChildAt(int index, bool dispose = false);
    // Removes the children from `begin` to `end` (inclusive; -1: the last), disposing them when asked.
    void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
    void Dispose() override;

    // Children are drawn and hit-tested at this offset (a scrolled panel's content position).
    virtual engine::Vector2 childOffset() const { return {0, 0}; }
    // Children outside the own rectangle are neither hit nor drawn.
    bool clipChildren = false;
    // The own rectangle takes touches where no child does.
    bool opaque = false;
    UIObject* HitTest(engine::Vector2 global) override;

  protected:
    virtual void OnChildrenChanged() {}

  private:
    friend class UIObject;
    void Detach(UIObject* child);
    std::vector<std::shared_ptr<UIObject>> children_;
};

}  // namespace kit::ui

#include "kit/ui_toolkit/root.h"
