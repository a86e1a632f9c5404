#pragma once
// Objects of the UI toolkit: a widget with a name, a place and a size, and containers of widgets. The root
// (Root::inst()) holds what is on the screen.
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class Container;

class UIObject : public std::enable_shared_from_this<UIObject> {
  public:
    UIObject() = default;
    virtual ~UIObject() = default;
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

    std::string name;
    float x = 0, y = 0;
    float width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    bool visible = true;
    void SetXY(float nx, float ny) { x = nx, y = ny; }
    void SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
    void SetSize(float w, float h) { width = w, height = h; }

    Container* parent() const { return parent_; }
    void RemoveFromParent();
    bool isDisposed() const { return disposed_; }
    // Releases what the widget holds and takes it out of its parent; a disposed widget does nothing more.
    virtual void Dispose();

  private:
    friend class Container;
    Container* parent_ = nullptr;

  protected:
    bool disposed_ = false;
};

class Container : public UIObject {
  public:
    ~Container() override;
    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<UIObject> GetChildAt(int index) const;
    std::shared_ptr<UIObject> GetChild(const std::string& name) const;
    void AddChild(const std::shared_ptr<UIObject>& child);
    void RemoveChild(const std::shared_ptr<UIObject>& child, bool dispose = false);
    // Removes the children from `begin` to `end` (inclusive; -1: the last), disposing them when asked.
    void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
    void Dispose() override;

  private:
    friend class UIObject;
    void Detach(UIObject* child);
    std::vector<std::shared_ptr<UIObject>> children_;
};

// The toolkit's root: the screen.
class Root : public Container {
  public:
    static Root& inst();
};

}  // namespace kit::ui
