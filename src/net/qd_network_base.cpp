#include "net/qd_network_base.h"

#include "core/build_settings.h"
#include "core/logger.h"
#include "net/frame_cutter.h"
#include "net/stream_buffer_pool.h"

using CustomDataStruct::StreamBufferPool;

namespace Networks {

QdNetworkBase::QdNetworkBase(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer)
    : mMaxBytesOnceSent(maxBytesOnceSent),
      mMaxReceiveBuffer(maxReceiveBuffer),
      mReceiveMsgQueue(std::make_unique<ReceiveQueue>()) {
    long long limit = mrv::BuildSettings::GetInt("net_max_inflated_body",
                                                 static_cast<long long>(mrv::kDefaultMaxInflatedBody));
    // Zero and negative settings fall back to the default; a negative one cast to size_t would
    // become a huge limit.
    mMaxInflatedBody = limit > 0 ? static_cast<size_t>(limit) : mrv::kDefaultMaxInflatedBody;
    auto positive = [](const char* key, long long fallback) {
        long long v = mrv::BuildSettings::GetInt(key, fallback);
        return static_cast<size_t>(v > 0 ? v : fallback);
    };
    mMaxQueuedMessages = positive("net_receive_queue_messages", 65536);
    mMaxQueuedBytes = positive("net_receive_queue_bytes", 16ll << 20);
    mMaxMessagesPerUpdate = positive("net_messages_per_update", 16384);
}

QdNetworkBase::~QdNetworkBase() = default;

void QdNetworkBase::Dispose() {
    Close();
}

void QdNetworkBase::SetHostPort(const std::string& ip, int32_t port) {
    mIp = ip;
    mPort = port;
}

// Closing first queues the old connection's close event ahead of anything the new attempt reports.
// Standard exceptions from DoConnect become connect events with an error result, so callers learn
// of the failure through OnConnect.
void QdNetworkBase::Connect() {
    Close();
    try {
        DoConnect();
    } catch (const ObjectDisposedException& e) {
        mStatus = SOCKSTAT::CLOSED;
        ReportSocketConnected(ESocketError::ERROR_3, e.what());
    } catch (const std::exception& e) {
        mStatus = SOCKSTAT::CLOSED;
        ReportSocketConnected(ESocketError::ERROR_4, e.what());
    }
}

void QdNetworkBase::OnConnected() {
    // State and event come before the threads start: a thread that ends at once must find CONNECTED to
    // clear, and its OnClosed must follow this OnConnect.
    mStatus = SOCKSTAT::CONNECTED;
    ReportSocketConnected(ESocketError::NORMAL, "Connect successfully");
    try {
        StartAllThread();
    } catch (const std::exception& e) {
        mStatus = SOCKSTAT::CLOSED;
        ReportSocketClosed(ESocketError::ERROR_4, e.what());
    }
}

void QdNetworkBase::StartAllThread() {
    std::lock_guard lock(mThreadLock);
    // A thread that has ended but was not joined is still joinable, so a new one starts only after
    // StopAllThread has joined the old. The thread receives its own shared_ptr, which keeps the
    // socket alive after DoClose resets the member.
    if (!mReceiveThread.joinable()) {
        mReceiveWork = true;
        mReceiveThread = std::thread(&QdNetworkBase::ReceiveThread, this, mClientSocket);
    }
}

void QdNetworkBase::StopAllThread() {
    std::lock_guard lock(mThreadLock);
    mReceiveMsgQueue->Dispose();
    // The flag is cleared before the wake, because a woken waiter tests it again and would go back
    // to sleep if it were still true. The join runs under mThreadLock, so code on the receive
    // thread must not take that lock.
    mReceiveWork = false;
    WakeReceiver();
    if (mReceiveThread.joinable()) mReceiveThread.join();
}

void QdNetworkBase::WakeReceiver() {
    mReceiveMsgQueue->WakeWaiters();
}

void QdNetworkBase::DoClose() {
    if (!mClientSocket) return;
    // The socket is closed before the threads are joined: the receive thread may be blocked in
    // Receive, where clearing mReceiveWork alone would not reach it.
    mClientSocket->Close();
    if (mClientSocket->Connected()) throw std::logic_error("Should close socket first!");
    mClientSocket.reset();
    StopAllThread();
}

// DoClose resets the socket, so a repeated Close returns at the first test and reports nothing
// more. The event is queued after the join, and therefore follows whatever the receive thread
// reported while ending.
void QdNetworkBase::Close() {
    if (!mClientSocket) return;
    mStatus = SOCKSTAT::CLOSED;
    DoClose();
    ReportSocketClosed(ESocketError::ERROR_5, "Disconnected!");
}

void QdNetworkBase::ReportSocketConnected(int32_t result, const std::string& msg) {
    AddNetworkEvt(QdNetworkEvt{this, result, msg, {}}, true);
}

void QdNetworkBase::ReportSocketClosed(int32_t result, const std::string& msg) {
    AddNetworkEvt(QdNetworkEvt{this, result, msg, {}}, false);
}

void QdNetworkBase::AddNetworkEvt(QdNetworkEvt evt, bool connectEvent) {
    // Read before taking the event lock: every message this thread queued so far is counted.
    uint64_t after = mReceiveMsgQueue->Added();
    std::lock_guard lock(mNetworkEvtLock);
    mNetworkEvtList.push_back(PendingEvt{std::move(evt), connectEvent, after});
    // Updated under the lock with each change of the list, so UpdateEvt can skip locking when it
    // reads 0.
    mNetworkEvtCount = mNetworkEvtList.size();
}

void QdNetworkBase::ReceiveThread(const std::shared_ptr<mrv::TcpSocket>& socket) {
    std::unique_ptr<CustomDataStruct::StreamBuffer> buffer;
    try {
        buffer = StreamBufferPool::GetStream(mMaxReceiveBuffer, false, true);
        int32_t held = 0;
        uint8_t* data = buffer->GetBuffer().data();
        const int32_t size = buffer->size();
        while (mReceiveWork) {
            if (!socket) break;
            // A full queue is not read into: the socket's own buffers fill and the peer waits.
            mReceiveMsgQueue->WaitForRoom(mMaxQueuedMessages, mMaxQueuedBytes, mReceiveWork);
            if (!mReceiveWork) break;
            int n = socket->Receive(data + held, static_cast<size_t>(size - held));
            if (n == 0)
                throw ObjectDisposedException(
                    "DisposeEX", "receive from server 0 bytes,closed it\nObject name: 'DisposeEX'.");
            if (n < 0) throw std::runtime_error("Unknow exception, readLen < 0" + std::to_string(n));
            held += n;
            DoReceive(*buffer, held);
            if (held == size) {
                Logger::LogErrorToMainThread("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
                throw std::runtime_error("Receive from sever no enough buff size:" + std::to_string(held));
            }
        }
    } catch (const ObjectDisposedException& e) {
        LeaveConnected();
        ReportSocketClosed(ESocketError::ERROR_3, e.what());
    } catch (const std::exception& e) {
        LeaveConnected();
        ReportSocketClosed(ESocketError::ERROR_4, e.what());
    }
    StreamBufferPool::RecycleStream(std::move(buffer));
    LeaveConnected();
}

void QdNetworkBase::LeaveConnected() {
    // Set before the close is reported, so a handler never sees IsConnect() true for an ended connection.
    SOCKSTAT expected = SOCKSTAT::CONNECTED;
    // The exchange succeeds only from CONNECTED, so an ending thread leaves CONNECTING or CLOSED
    // as it is.
    mStatus.compare_exchange_strong(expected, SOCKSTAT::CLOSED);
}

void QdNetworkBase::UpdateNetwork() {
    // Messages go first, so a close event waiting for them can be dispatched in the same call once
    // they have left the queue.
    UpdatePacket();
    UpdateEvt();
}

void QdNetworkBase::UpdatePacket() {
    if (mReceiveMsgQueue->Empty()) return;
    if (!ReceivePkgHandle) {
        mReceiveMsgQueue->Deliver(mMaxMessagesPerUpdate,
                                  [](const ReceivedFrame&, const uint8_t*, ByteArray*) {});
        return;
    }
    mReceiveMsgQueue->Deliver(mMaxMessagesPerUpdate, [this](const ReceivedFrame& f, const uint8_t* inlineBody,
                                                            ByteArray* array) {
        if (f.kind == ReceivedFrame::Null) {
            ReceivePkgHandle(nullptr, f.msgId, f.msgLen);
            return;
        }
        // A view of the body where it lies, in the batch or its own array (which the batch keeps and
        // returns to the pool): no array per message.
        const ByteView body = array ? ByteView(*array) : ByteView(inlineBody, static_cast<size_t>(f.msgLen));
        ReceivePkgHandle(&body, f.msgId, f.msgLen);
    });
}

void QdNetworkBase::UpdateEvt() {
    std::vector<PendingEvt> events;
    if (mNetworkEvtCount.load() == 0) return;
    // Read before the events: an event counted here had its messages queued before it.
    const uint64_t left = mReceiveMsgQueue->Left();
    {
        std::lock_guard lock(mNetworkEvtLock);
        if (mNetworkEvtList.empty()) return;
        // Counting stops at the first event that is not due, which keeps events in order. With
        // afterMessages of 3 and 7 and left at 5, ready is 1: the first is dispatched and the
        // second waits.
        size_t ready = 0;
        while (ready < mNetworkEvtList.size() && mNetworkEvtList[ready].afterMessages <= left) ++ready;
        if (ready == 0) return;
        if (ready == mNetworkEvtList.size()) {
            events.swap(mNetworkEvtList);
        } else {
            // The rest waits, in order, for the messages received before it.
            events.assign(
                std::make_move_iterator(mNetworkEvtList.begin()),
                std::make_move_iterator(mNetworkEvtList.begin() + static_cast<std::ptrdiff_t>(ready)));
            mNetworkEvtList.erase(mNetworkEvtList.begin(),
                                  mNetworkEvtList.begin() + static_cast<std::ptrdiff_t>(ready));
        }
        mNetworkEvtCount = mNetworkEvtList.size();
    }
    // The event lock is not held here, so a handler may call Connect or Close, which queue events
    // themselves; those wait for a later call.
    for (size_t i = 0; i < events.size(); ++i) {
        auto& pe = events[i];
        // The handler is copied, so it can replace OnConnect or OnClosed while it runs.
        pe.evt.evtHandle = pe.connectEvent ? OnConnect : OnClosed;
        if (!pe.evt.evtHandle) continue;
        try {
            pe.evt.evtHandle(pe.evt.sender, pe.evt.result, pe.evt.msg);
        } catch (...) {
            // The events after the failing one stay pending for the next call, ahead of newer ones.
            std::lock_guard lock(mNetworkEvtLock);
            // The failing event itself is not put back: if B throws among A, B and C, only C
            // returns to the list.
            mNetworkEvtList.insert(mNetworkEvtList.begin(), std::make_move_iterator(events.begin() + i + 1),
                                   std::make_move_iterator(events.end()));
            mNetworkEvtCount = mNetworkEvtList.size();
            throw;
        }
    }
}

}  // namespace Networks
