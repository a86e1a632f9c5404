/*
 * Keeps returned widgets in one stack per address, so the last one returned is the first handed
 * out again. `pooled_` mirrors the stacks, so the two must change together.
 */
#include "kit/ui_toolkit/widget_pool.h"

#include "kit/ui_toolkit/button.h"
#include "kit/ui_toolkit/package.h"

namespace kit::ui {

std::shared_ptr<UIObject> WidgetPool::GetObject(const std::string& url) {
    auto& list = pool_[url];
    while (!list.empty()) {
        auto o = list.back();
        list.pop_back();
        pooled_.erase(o.get());
        // A widget can be disposed while it waits in the pool; such an entry is dropped and the
        // search goes on.
        if (!o->isDisposed()) return o;
    }
    std::shared_ptr<UIObject> o;
    if (url.empty()) {
        auto b = std::make_shared<Button>();
        b->SetSize(100, 30);
        o = b;
    } else {
        o = Package::CreateObjectFromURL(url);
    }
    // ReturnObject files the widget under this address.
    if (o) o->resourceURL = url;
    return o;
}

void WidgetPool::ReturnObject(const std::shared_ptr<UIObject>& obj) {
    if (!obj || obj->isDisposed()) return;
    obj->RemoveFromParent();
    // A second return of the same widget stops here, else two callers could be handed one object.
    if (!pooled_.insert(obj.get()).second) return;
    pool_[obj->resourceURL].push_back(obj);
}

int WidgetPool::count() const {
    int n = 0;
    for (auto& [u, l] : pool_) n += static_cast<int>(l.size());
    return n;
}

void WidgetPool::Clear() {
    for (auto& [u, l] : pool_)
        for (auto& o : l) o->Dispose();
    pool_.clear();
    pooled_.clear();
}

}  // namespace kit::ui
