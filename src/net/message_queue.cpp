#include "net/message_queue.h"

#include "net/stream_buffer_pool.h"

using CustomDataStruct::StreamBufferPool;

namespace Networks {

MessageQueue::~MessageQueue() { Dispose(); }

void MessageQueue::Add(Message msg) {
    std::lock_guard lock(mMutex);
    mMessageList.push_back(std::move(msg));
}

void MessageQueue::AddRange(std::vector<Message>& msgs) {
    std::lock_guard lock(mMutex);
    for (auto& m : msgs) mMessageList.push_back(std::move(m));
    msgs.clear();
}

void MessageQueue::MoveTo(std::vector<Message>& list) {
    std::lock_guard lock(mMutex);
    for (auto& m : mMessageList) list.push_back(std::move(m));
    mMessageList.clear();
}

bool MessageQueue::Empty() {
    std::lock_guard lock(mMutex);
    return mMessageList.empty();
}

void MessageQueue::Dispose() {
    std::vector<Message> held;
    {
        std::lock_guard lock(mMutex);
        if (disposedValue) return;
        disposedValue = true;
        held.swap(mMessageList);
    }
    for (auto& m : held)
        if (m.bytes) StreamBufferPool::RecycleBuffer(std::move(*m.bytes));
}

SendMessageQueue::~SendMessageQueue() { Dispose(); }

void SendMessageQueue::Add(ByteArray msg) {
    std::lock_guard lock(mMutex);
    mMessageList.push_back(std::move(msg));
}

void SendMessageQueue::MoveTo(std::vector<ByteArray>& list) {
    std::lock_guard lock(mMutex);
    for (auto& m : mMessageList) list.push_back(std::move(m));
    mMessageList.clear();
}

bool SendMessageQueue::Empty() {
    std::lock_guard lock(mMutex);
    return mMessageList.empty();
}

void SendMessageQueue::Dispose() {
    std::vector<ByteArray> held;
    {
        std::lock_guard lock(mMutex);
        if (disposedValue) return;
        disposedValue = true;
        held.swap(mMessageList);
    }
    for (auto& m : held) StreamBufferPool::RecycleBuffer(std::move(m));
}

}  // namespace Networks
