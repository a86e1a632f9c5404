#pragma once
// Thread-safe queues between the network threads and the main thread: received messages and outgoing frames.
// Both are one locked list (LockedQueue); they differ only in what they hold.
#include <atomic>
#include <vector>

#include "net/locked_queue.h"
#include "net/net_types.h"

namespace Networks {

class IMessageQueue {
  public:
    virtual ~IMessageQueue() = default;
    virtual void Add(Message msg) = 0;
    // Appends a batch in order under one lock (the receive thread queues all frames of one read at once).
    virtual void AddRange(std::vector<Message>& msgs) = 0;
    virtual void MoveTo(std::vector<Message>& list) = 0;
    // At most `max` messages, oldest first; returns how many.
    virtual size_t MoveTo(std::vector<Message>& list, size_t max) = 0;
    virtual bool Empty() = 0;
    virtual void Dispose() = 0;
    // Messages that have left the queue, delivered or dropped, since it was made.
    virtual uint64_t Left() = 0;
    // Messages ever added.
    virtual uint64_t Added() = 0;
    virtual size_t Count() = 0;
    // See LockedQueue::WaitForRoom; `work` false ends the wait.
    virtual bool WaitForRoom(size_t maxCount, size_t maxBytes, const std::atomic<bool>& work) = 0;
    virtual void WakeWaiters() = 0;
    virtual int Waiting() = 0;
};

class ISendMessageQueue {
  public:
    virtual ~ISendMessageQueue() = default;
    virtual void Add(ByteArray msg) = 0;
    virtual void MoveTo(std::vector<ByteArray>& list) = 0;
    virtual bool Empty() = 0;
    virtual void Dispose() = 0;
};

size_t QueuedBytes(const Message& m);
size_t QueuedBytes(const ByteArray& b);
// Returns a dropped item's array to the pool.
void RecycleQueued(Message& m);
void RecycleQueued(ByteArray& b);

// The one implementation of both queues. Dispose returns what is held to the pool, the first time only; a
// disposed queue stays usable for Add and MoveTo.
template <class Interface, class T>
class LockedMessageQueue : public Interface {
  public:
    explicit LockedMessageQueue(int capacity = 10) : mQueue(capacity) {}
    ~LockedMessageQueue() override { Dispose(); }
    void Add(T item) override { mQueue.Add(std::move(item)); }
    void MoveTo(std::vector<T>& list) override { mQueue.MoveTo(list); }
    bool Empty() override { return mQueue.Empty(); }
    void Dispose() override {
        if (disposedValue.exchange(true)) return;
        for (auto& item : mQueue.TakeAll()) RecycleQueued(item);
    }

  protected:
    LockedQueue<T, &QueuedBytes> mQueue;
    std::atomic<bool> disposedValue{false};
};

class MessageQueue : public LockedMessageQueue<IMessageQueue, Message> {
  public:
    using LockedMessageQueue::LockedMessageQueue;
    using LockedMessageQueue::MoveTo;
    void AddRange(std::vector<Message>& msgs) override { mQueue.AddRange(msgs); }
    size_t MoveTo(std::vector<Message>& list, size_t max) override { return mQueue.MoveTo(list, max); }
    uint64_t Left() override { return mQueue.Left(); }
    uint64_t Added() override { return mQueue.Added(); }
    size_t Count() override { return mQueue.Count(); }
    bool WaitForRoom(size_t maxCount, size_t maxBytes, const std::atomic<bool>& work) override {
        return mQueue.WaitForRoom(maxCount, maxBytes, [&work] { return work.load(); });
    }
    void WakeWaiters() override { mQueue.WakeWaiters(); }
    int Waiting() override { return mQueue.Waiting(); }
};

class SendMessageQueue : public LockedMessageQueue<ISendMessageQueue, ByteArray> {
  public:
    using LockedMessageQueue::LockedMessageQueue;
};

}  // namespace Networks
