/*
 * Holds messages in one process-wide queue until DeliverMessages hands them, in the order sent, to
 * the game objects found by name. Each access to the queue takes its mutex, so sending and
 * delivering may happen on different threads. The count returned covers only messages that found a
 * receiver; the others are logged and dropped.
 */
#include <deque>
#include <mutex>

#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "kit/java_bridge/java_bridge.h"

namespace kit {
namespace {

struct Message {
    std::string object, method, text;
};

struct Queue {
    std::mutex mutex;
    std::deque<Message> items;
};

Queue& Q() {
    static Queue q;
    return q;
}

}  // namespace

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(Q().mutex);
    Q().items.push_back({std::move(objectName), std::move(method), std::move(text)});
}

size_t JavaBridge::PendingMessages() {
    std::lock_guard lock(Q().mutex);
    return Q().items.size();
}

int JavaBridge::DeliverMessages() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(Q().mutex);
        // Receivers run after the lock is released, because one that sends a message in turn would
        // otherwise block on the mutex its own thread holds.
        batch.swap(Q().items);
    }
    int delivered = 0;
    // Messages queued by a receiver wait for the next delivery.
    for (auto& m : batch) {
        auto go = engine::GameObject::Find(m.object);
        if (!go) {
            engine::Debug::LogWarning("SendMessage: no object named " + m.object + " for " + m.method);
            continue;
        }
        if (go->SendMessage(m.method, m.text))
            ++delivered;
        else
            engine::Debug::LogWarning("SendMessage " + m.method + " has no receiver on " + m.object);
    }
    return delivered;
}

}  // namespace kit
