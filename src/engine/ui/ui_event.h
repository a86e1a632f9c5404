#pragma once
// A list of listeners called in order by Invoke. Listeners added or removed while the event runs take
// effect for the next Invoke; a listener removed during the call is not called afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    uint64_t AddListener(Listener fn) {
        auto e = std::make_shared<Entry>(Entry{nextId_++, std::move(fn)});
        entries_.push_back(e);
        return e->id;
    }
    void RemoveListener(uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    int GetListenerCount() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) {
        if (entries_.size() == 1) {  // the usual case, without copying the list (nor touching it after)
            std::shared_ptr<Entry> e = entries_.front();
            if (!e->removed && e->fn) e->fn(args...);
            return;
        }
        auto snapshot = entries_;  // listeners may change the list
        for (auto& e : snapshot)
            if (!e->removed && e->fn) e->fn(args...);
    }

  private:
    struct Entry {
        uint64_t id;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
