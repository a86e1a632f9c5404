#pragma once
// Events of the toolkit: a named signal per event type on every event source, an event record handed to
// each callback, and dispatch to one object or bubbling up through its parents.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class EventSource;

// Where a pointer is and what it did (screen coordinates, y down).
struct PointerInput {
    float x = 0, y = 0;
    int touchId = 0;
    int button = 0;  // 0 left, 1 right, 2 middle
    int clickCount = 0;
    float wheelDelta = 0;
    std::string key;  // the key of a key event
};

class EventInfo {
  public:
    std::string type;
    std::shared_ptr<EventSource> sender;     // whose listener runs now
    std::shared_ptr<EventSource> initiator;  // where the event started
    std::shared_ptr<EventSource> data;       // the item of onClickItem and the like
    std::string text;                        // the text of a submit or a link
    PointerInput input;

    void StopPropagation() { stopped_ = true; }
    void PreventDefault() { prevented_ = true; }
    // Asks the stage to send this touch's later moves and its end to the sender.
    void CaptureTouch() {
        if (sender) captures.push_back(sender);
    }
    bool isPropagationStopped() const { return stopped_; }
    bool isDefaultPrevented() const { return prevented_; }
    std::vector<std::weak_ptr<EventSource>> captures;

  private:
    bool stopped_ = false, prevented_ = false;
};

using EventCallback = std::function<void(const std::shared_ptr<EventInfo>&)>;

// The callbacks of one event type on one object. Script callbacks are keyed (the key finds them again for
// Remove); the toolkit's own handlers run first and survive Clear and Set.
class Signal {
  public:
    Signal(EventSource* owner, std::string type) : owner_(owner), type_(std::move(type)) {}
    const std::string& type() const { return type_; }

    void Add(const void* key, EventCallback cb);
    void Remove(const void* key);
    // Replaces every script callback with this one.
    void Set(const void* key, EventCallback cb);
    void Clear() {
        callbacks_.clear();
        ++cleared_;
    }
    // Script callbacks and the toolkit's own handlers (a disposed object).
    void ClearAll() {
        Clear();
        internal_.clear();
    }
    bool isEmpty() const { return callbacks_.empty(); }
    int count() const { return static_cast<int>(callbacks_.size()); }
    void AddInternal(EventCallback cb) { internal_.push_back(std::move(cb)); }
    // Dispatches this event on its owner, without bubbling.
    bool Call();
    // Runs the callbacks with `ctx`; a failing callback is logged and the rest still run.
    void Invoke(const std::shared_ptr<EventInfo>& ctx);

  private:
    struct Entry {
        const void* key;
        EventCallback cb;
    };
    EventSource* owner_;
    std::string type_;
    std::vector<EventCallback> internal_;
    std::vector<Entry> callbacks_;
    uint64_t cleared_ = 0;  // counts Clear calls: a running round stops at one
};

class EventSource : public std::enable_shared_from_this<EventSource> {
  public:
    EventSource() = default;
    virtual ~EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // The signal of an event type ("onClick"), made on first use.
    Signal& On(const std::string& type);
    bool HasListeners(const std::string& type) const;
    // Runs this object's callbacks only. Returns whether a callback prevented the default.
    bool DispatchEvent(const std::string& type, std::shared_ptr<EventSource> data = nullptr);
    bool DispatchEvent(const std::shared_ptr<EventInfo>& ctx);
    // Runs the callbacks here, then on each parent, until one stops the propagation.
    bool BubbleEvent(const std::shared_ptr<EventInfo>& ctx);
    bool BubbleEvent(const std::string& type, std::shared_ptr<EventSource> data = nullptr);
    // Drops every callback. The signals themselves stay: scripts may still hold them.
    void RemoveEventListeners() {
        for (auto& [type, s] : signals_) s->ClearAll();
    }
    // Drops the scripts' callbacks only; the toolkit's own handlers stay.
    void RemoveScriptListeners() {
        for (auto& [type, s] : signals_) s->Clear();
    }
    // The next object a bubbling event reaches.
    virtual EventSource* eventParent() const { return nullptr; }

  private:
    std::map<std::string, std::unique_ptr<Signal>> signals_;
};

std::shared_ptr<EventInfo> MakeEvent(const std::string& type, EventSource* initiator);

}  // namespace kit::ui
