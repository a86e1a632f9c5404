#include "kit/ui_toolkit/events.h"

#include <algorithm>

#include "engine/base/debug.h"

namespace kit::ui {

// A known key keeps its old callback and drops the new one. Null keys are not compared, so keyless
// callbacks can pile up.
void Signal::Add(const void* key, EventCallback cb) {
    for (auto& e : callbacks_)
        if (key && e.key == key) return;  // the same function twice runs once
    callbacks_.push_back({key, std::move(cb)});
}

void Signal::Remove(const void* key) {
    std::erase_if(callbacks_, [&](const Entry& e) { return e.key == key; });
}

void Signal::Set(const void* key, EventCallback cb) {
    callbacks_.clear();
    if (cb) callbacks_.push_back({key, std::move(cb)});
}

bool Signal::Call() {
    return owner_->DispatchEvent(type_);
}

void Signal::Invoke(const std::shared_ptr<EventInfo>& ctx) {
    // Copies: a callback may add or remove callbacks, or dispose the owner. One removed (or cleared away)
    // by an earlier callback of this round does not run.
    auto internal = internal_;
    auto entries = callbacks_;
    uint64_t cleared = cleared_;
    auto run = [&](const EventCallback& cb) {
        try {
            if (cb) cb(ctx);
        } catch (const std::exception& e) {
            engine::Debug::LogError(type_ + " callback threw: " + e.what());
        }
    };
    for (auto& cb : internal) {
        // Compares the counter, not emptiness: a callback may clear the signal and add new
        // callbacks in the same round.
        if (cleared_ != cleared) return;
        run(cb);
    }
    for (auto& e : entries) {
        if (cleared_ != cleared) return;
        // An entry without a key cannot be looked up again, so it counts as still present.
        bool still = !e.key || std::any_of(callbacks_.begin(), callbacks_.end(),
                                           [&](auto& x) { return x.key == e.key; });
        if (still) run(e.cb);
    }
}

Signal& EventSource::On(const std::string& type) {
    auto& s = signals_[type];
    if (!s) s = std::make_unique<Signal>(this, type);
    return *s;
}

bool EventSource::HasListeners(const std::string& type) const {
    auto it = signals_.find(type);
    // isEmpty looks at script callbacks only, so an object with just toolkit handlers reads as
    // having no listeners.
    return it != signals_.end() && !it->second->isEmpty();
}

std::shared_ptr<EventInfo> MakeEvent(const std::string& type, EventSource* initiator) {
    auto ctx = std::make_shared<EventInfo>();
    ctx->type = type;
    // Stays null when no shared_ptr owns the source, as during its construction.
    if (initiator) ctx->initiator = initiator->weak_from_this().lock();
    return ctx;
}

bool EventSource::DispatchEvent(const std::string& type, std::shared_ptr<EventSource> data) {
    auto ctx = MakeEvent(type, this);
    ctx->data = std::move(data);
    return DispatchEvent(ctx);
}

bool EventSource::DispatchEvent(const std::shared_ptr<EventInfo>& ctx) {
    auto it = signals_.find(ctx->type);
    // The record may already be prevented by an object earlier in the chain, so its flag is
    // returned, not false.
    if (it == signals_.end()) return ctx->isDefaultPrevented();
    auto keep = weak_from_this().lock();  // a callback may drop the last owner
    ctx->sender = keep;
    it->second->Invoke(ctx);
    return ctx->isDefaultPrevented();
}

bool EventSource::BubbleEvent(const std::shared_ptr<EventInfo>& ctx) {
    if (!ctx->initiator) ctx->initiator = weak_from_this().lock();
    // The route is fixed before any callback runs: one that reparents or drops an object neither
    // changes the path nor frees a source still to come.
    std::vector<std::shared_ptr<EventSource>> chain;
    for (EventSource* s = this; s; s = s->eventParent())
        if (auto sp = s->weak_from_this().lock()) chain.push_back(sp);
    for (auto& s : chain) {
        s->DispatchEvent(ctx);
        // Checked between objects, so the remaining callbacks of the stopping object still run.
        if (ctx->isPropagationStopped()) break;
    }
    return ctx->isDefaultPrevented();
}

bool EventSource::BubbleEvent(const std::string& type, std::shared_ptr<EventSource> data) {
    auto ctx = MakeEvent(type, this);
    ctx->data = std::move(data);
    return BubbleEvent(ctx);
}

}  // namespace kit::ui
