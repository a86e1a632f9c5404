#pragma once
// Thread-safe queues between the network threads and the main thread: received messages and outgoing frames.
#include <mutex>
#include <vector>

#include "net/net_types.h"

namespace Networks {

class IMessageQueue {
public:
    virtual ~IMessageQueue() = default;
    virtual void Add(Message msg) = 0;
    // Appends a batch in order under one lock (the receive thread queues all frames of one read at once).
    virtual void AddRange(std::vector<Message>& msgs) = 0;
    virtual void MoveTo(std::vector<Message>& list) = 0;
    virtual bool Empty() = 0;
    virtual void Dispose() = 0;
};

class MessageQueue : public IMessageQueue {
public:
    explicit MessageQueue(int capacity = 10) { mMessageList.reserve(capacity); }
    ~MessageQueue() override;
    void Add(Message msg) override;
    void AddRange(std::vector<Message>& msgs) override;
    void MoveTo(std::vector<Message>& list) override;
    bool Empty() override;
    void Dispose() override;

private:
    std::mutex mMutex;
    std::vector<Message> mMessageList;
    bool disposedValue = false;
};

class ISendMessageQueue {
public:
    virtual ~ISendMessageQueue() = default;
    virtual void Add(ByteArray msg) = 0;
    virtual void MoveTo(std::vector<ByteArray>& list) = 0;
    virtual bool Empty() = 0;
    virtual void Dispose() = 0;
};

class SendMessageQueue : public ISendMessageQueue {
public:
    explicit SendMessageQueue(int capacity = 10) { mMessageList.reserve(capacity); }
    ~SendMessageQueue() override;
    void Add(ByteArray msg) override;
    void MoveTo(std::vector<ByteArray>& list) override;
    bool Empty() override;
    void Dispose() override;

private:
    std::mutex mMutex;
    std::vector<ByteArray> mMessageList;
    bool disposedValue = false;
};

}  // namespace Networks
