#pragma once
// Reuse of widgets by package address: GetObject hands back a returned widget of that address before it
// makes a new one.
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kit::ui {

class UIObject;

class WidgetPool {
  public:
    // A returned widget of `url`, else a new one made from the packages (a button for an empty address);
    // null when the address names nothing.
    std::shared_ptr<UIObject> GetObject(const std::string& url);
    // Takes the widget out of its parent and keeps it for its address.
    void ReturnObject(const std::shared_ptr<UIObject>& obj);
    int count() const;
    void Clear();

  private:
    std::map<std::string, std::vector<std::shared_ptr<UIObject>>> pool_;
    std::unordered_set<const UIObject*> pooled_;  // what pool_ holds: a return is one look-up
};

}  // namespace kit::ui
