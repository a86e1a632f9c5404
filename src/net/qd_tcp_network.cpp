#include "net/qd_tcp_network.h"

#include <cstdio>
#include <stdexcept>

#include "net/frame_cutter.h"
#include "net/ipv6_support_midleware.h"
#include "net/stream_buffer_pool.h"

using CustomDataStruct::StreamBufferPool;

namespace Networks {

QdTcpNetwork::QdTcpNetwork(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer)
    : QdNetworkBase(maxBytesOnceSent, maxReceiveBuffer),
      mSendMsgQueue(std::make_unique<SendMessageQueue>(10)) {}

QdTcpNetwork::~QdTcpNetwork() {
    // Handlers may still be set, but nobody will dispatch the events of this last close.
    Close();
    if (mConnectThread.joinable()) mConnectThread.join();
    std::lock_guard lock(mThreadLock);
    mReceiveWork = false;
    WakeReceiver();
    mSendWork = false;
    mSendSemaphore.ProduceResrouce();
    if (mReceiveThread.joinable()) mReceiveThread.join();
    if (mSendThread.joinable()) mSendThread.join();
}

void QdTcpNetwork::SetParam(uint8_t _byBase, uint8_t _bySeed, uint8_t _byCheckLen) {
    byBase = _byBase;
    bySeed = _bySeed;
    byCheckLen = _byCheckLen;
}

// Sums up to byCheckLen bytes from offset, XORing them alternately with byBase and bySeed. With
// base 1, seed 2, length 2 and bytes 5, 7 the result is (1^5) + (2^7) = 4 + 5 = 9. A shorter array
// is summed to its end, and an offset beyond the end gives 0.
int32_t QdTcpNetwork::YHCode(const ByteArray& buf, int32_t offset) const {
    const int64_t len = static_cast<int64_t>(buf.size());
    int64_t n = offset + int64_t(byCheckLen) <= len ? int64_t(byCheckLen) : len - offset;
    if (offset < 0) return 0;  // no bytes before the array are summed
    int32_t sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        uint8_t key = (i % 2 == 0) ? byBase : bySeed;
        sum += key ^ buf[static_cast<size_t>(offset + i)];
    }
    return sum;
}

void QdTcpNetwork::Dispose() {
    mSendMsgQueue->Dispose();
    Close();
}

void QdTcpNetwork::DoConnect() {
    std::string newServerIp;
    AddressFamily family = AddressFamily::InterNetwork;
    IPv6SupportMidleware::getIPType(mIp, std::to_string(mPort), newServerIp, family);
    if (!newServerIp.empty()) mIp = newServerIp;
    const int af = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    auto addrs = mrv::ResolveAddresses(mIp, mPort, af);
    // A worker of an earlier, closed connection has already been told to stop.
    if (mConnectThread.joinable()) mConnectThread.join();
    mClientSocket = std::make_shared<mrv::TcpSocket>(af);
    // Set before the worker starts; afterwards it could overwrite the worker's CONNECTED.
    mStatus = SOCKSTAT::CONNECTING;
    mConnectThread = std::thread(&QdTcpNetwork::ConnectWorker, this, mClientSocket, std::move(addrs));
}

void QdTcpNetwork::ConnectWorker(const std::shared_ptr<mrv::TcpSocket>& socket,
                                 const std::vector<sockaddr_storage>& addrs) {
    std::string error;
    try {
        error = socket->ConnectAny(addrs);
    } catch (const ObjectDisposedException&) {
        return;  // closed while connecting: that close has been reported already
    }
    std::lock_guard lock(mThreadLock);
    if (socket->IsClosed()) return;
    if (!error.empty()) {
        std::fprintf(stderr, "EEEEEEEE%s\n", error.c_str());
        ReportSocketClosed(ESocketError::ERROR_1, "Connect failed");
        return;
    }
    OnConnected();
}

void QdTcpNetwork::StartAllThread() {
    std::lock_guard lock(mThreadLock);
    QdNetworkBase::StartAllThread();
    if (!mSendThread.joinable()) {
        mSendWork = true;
        mSendThread = std::thread(&QdTcpNetwork::SendThread, this, mClientSocket);
    }
}

void QdTcpNetwork::StopAllThread() {
    std::lock_guard lock(mThreadLock);
    QdNetworkBase::StopAllThread();
    mSendMsgQueue->Dispose();
    if (mSendThread.joinable()) {
        // The send thread may be asleep in either of two waits: the semaphore unit ends one and
        // the notify below ends the other.
        mSendWork = false;
        mSendSemaphore.ProduceResrouce();
        { std::lock_guard idle(mSendIdleLock); }
        // The empty lock above ensures the send thread has either not yet tested mSendWork or is
        // already waiting, so this notify cannot fall between the two.
        mSendIdle.notify_all();
        mSendThread.join();
    }
}

void QdTcpNetwork::DoClose() {
    if (!mClientSocket) return;
    {
        // Either the worker has finished starting the connection, or it will see the socket closed.
        std::lock_guard lock(mThreadLock);
        mClientSocket->Close();
    }
    // Joined outside the lock, since the worker needs mThreadLock to finish.
    if (mConnectThread.joinable()) mConnectThread.join();
    QdNetworkBase::DoClose();
}

void QdTcpNetwork::DoReceive(CustomDataStruct::StreamBuffer& streamBuffer, int32_t& bufferCurLen) {
    streamBuffer.ResetStream();
    if (!mReceiveBatch) mReceiveBatch = mReceiveMsgQueue->NewBatch();
    // The frames of one read cross to the main thread together, under one lock.
    try {
        mrv::CutFrames(streamBuffer.GetBuffer().data(), bufferCurLen, mMaxInflatedBody, *mReceiveBatch);
    } catch (...) {
        // Frames cut before the failure are still queued, so they count as received before the
        // close event that ReceiveThread reports next.
        if (!mReceiveBatch->Empty()) mReceiveMsgQueue->Add(std::move(mReceiveBatch));
        throw;
    }
    if (!mReceiveBatch->Empty()) mReceiveMsgQueue->Add(std::move(mReceiveBatch));
}

void QdTcpNetwork::SendMessage(ByteArray msgObj) {
    if (msgObj.size() < static_cast<size_t>(mrv::kFrameHeaderSize))
        throw std::invalid_argument("msgObj is shorter than the 6-byte frame header");
    // Byte 5 holds the low 8 bits of the sum over the bytes after the header: a sum of 300 is
    // stored as 44.
    msgObj[5] = static_cast<uint8_t>(YHCode(msgObj, mrv::kFrameHeaderSize) & 0xFF);
    // Queued before the unit is produced, so the woken thread finds the frame.
    mSendMsgQueue->Add(std::move(msgObj));
    mSendSemaphore.ProduceResrouce();
}

void QdTcpNetwork::SendThread(const std::shared_ptr<mrv::TcpSocket>& socket) {
    std::vector<ByteArray> work;
    work.reserve(10);
    try {
        while (mSendWork) {
            if (socket && socket->Connected()) {
                mSendSemaphore.WaitResource();
                if (!mSendMsgQueue->Empty()) {
                    mSendMsgQueue->MoveTo(work);
                    try {
                        for (auto& frame : work) {
                            if (!mSendWork) break;
                            socket->SendAll(frame.data(), frame.size());
                        }
                    } catch (...) {
                        for (auto& frame : work) StreamBufferPool::RecycleBuffer(std::move(frame));
                        work.clear();
                        throw;
                    }
                    for (auto& frame : work) StreamBufferPool::RecycleBuffer(std::move(frame));
                    work.clear();
                }
            } else {
                std::unique_lock idle(mSendIdleLock);
                mSendIdle.wait_for(idle, std::chrono::milliseconds(20), [this] { return !mSendWork; });
            }
        }
    } catch (const ObjectDisposedException& e) {
        LeaveConnected();
        ReportSocketClosed(ESocketError::ERROR_2, e.what());
    } catch (const std::exception& e) {
        LeaveConnected();
        ReportSocketClosed(ESocketError::ERROR_1, e.what());
    }
    LeaveConnected();
}

}  // namespace Networks
