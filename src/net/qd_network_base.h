#pragma once
// Base of the threaded network client: event list, receive queue and thread, dispatch on the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/message_queue.h"
#include "net/net_types.h"
#include "net/receive_queue.h"
#include "net/stream_buffer.h"
#include "net/tcp_socket.h"

namespace Networks {

class QdNetworkBase {
  public:
    QdNetworkBase(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer);
    virtual ~QdNetworkBase();
    QdNetworkBase(const QdNetworkBase&) = delete;
    QdNetworkBase& operator=(const QdNetworkBase&) = delete;

    ConnectionHandler OnConnect;
    ConnectionHandler OnClosed;
    PacketHandler ReceivePkgHandle;

    virtual void Dispose();
    virtual void DoConnect() = 0;
    virtual void OnConnected();
    virtual void StartAllThread();
    virtual void StopAllThread();
    virtual void DoClose();
    virtual void Close();
    virtual void DoReceive(CustomDataStruct::StreamBuffer& streamBuffer, int32_t& bufferCurLen) = 0;
    virtual void UpdateNetwork();
    virtual void SendMessage(ByteArray msgObj) = 0;

    void SetHostPort(const std::string& ip, int32_t port);
    void Connect();
    bool IsConnect() const { return mStatus.load() == SOCKSTAT::CONNECTED; }
    SOCKSTAT Status() const { return mStatus.load(); }
    // Connect and close events waiting for the next UpdateNetwork. The status changes before its event is
    // queued, so this, not Status(), tells that a close has been reported.
    size_t QueuedEventCount() const { return mNetworkEvtCount.load(); }
    const std::shared_ptr<mrv::TcpSocket>& ClientSocket() const { return mClientSocket; }

  protected:
    void ReportSocketConnected(int32_t result, const std::string& msg);
    void ReportSocketClosed(int32_t result, const std::string& msg);
    void AddNetworkEvt(QdNetworkEvt evt, bool connectEvent);
    void UpdatePacket();
    void UpdateEvt();
    void ReceiveThread(const std::shared_ptr<mrv::TcpSocket>& socket);
    void LeaveConnected();

    // Ends the receive thread's wait for room in a full queue (after mReceiveWork is cleared).
    void WakeReceiver();

    struct PendingEvt {
        QdNetworkEvt evt;
        bool connectEvent;  // the handler is resolved on the main thread at dispatch
        // Messages queued before the event: it is delivered only once they have left the queue, so a close
        // never overtakes a message received before it.
        uint64_t afterMessages = 0;
    };
    std::vector<PendingEvt> mNetworkEvtList;
    std::mutex mNetworkEvtLock;
    std::atomic<size_t> mNetworkEvtCount{0};  // mNetworkEvtList.size(), for a dispatch without the lock
    int32_t mMaxBytesOnceSent;
    int32_t mMaxReceiveBuffer;
    std::shared_ptr<mrv::TcpSocket> mClientSocket;
    std::string mIp;
    int32_t mPort = 0;
    std::atomic<SOCKSTAT> mStatus{SOCKSTAT::CLOSED};
    std::thread mReceiveThread;
    std::atomic<bool> mReceiveWork{false};
    std::unique_ptr<ReceiveQueue> mReceiveMsgQueue;
    // Serialises starting and stopping threads between the connect worker and the main thread.
    std::recursive_mutex mThreadLock;
    size_t mMaxInflatedBody;
    // Bounds of the receive queue (the receive thread stops reading the socket while it is full) and of the
    // messages one UpdateNetwork call delivers.
    size_t mMaxQueuedMessages;
    size_t mMaxQueuedBytes;
    size_t mMaxMessagesPerUpdate;
};

}  // namespace Networks
