#pragma once
// The TCP client: asynchronous connect over IPv4 or IPv6, one receive and one send thread per connection,
// checksum stamping of outgoing frames, delivery on the main thread through UpdateNetwork().
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "net/qd_network_base.h"
#include "net/qd_semaphore.h"

namespace Networks {

class QdTcpNetwork : public QdNetworkBase {
  public:
    explicit QdTcpNetwork(int32_t maxBytesOnceSent = 102400, int32_t maxReceiveBuffer = 524288);
    ~QdTcpNetwork() override;

    void SetParam(uint8_t _byBase, uint8_t _bySeed, uint8_t _byCheckLen);
    int32_t YHCode(const ByteArray& buf, int32_t offset) const;

    void Dispose() override;
    void DoConnect() override;
    void StartAllThread() override;
    void StopAllThread() override;
    void DoClose() override;
    void DoReceive(CustomDataStruct::StreamBuffer& streamBuffer, int32_t& bufferCurLen) override;
    // Throws std::invalid_argument for a frame shorter than its 6-byte header.
    void SendMessage(ByteArray msgObj) override;

  private:
    void SendThread(const std::shared_ptr<mrv::TcpSocket>& socket);
    void ConnectWorker(const std::shared_ptr<mrv::TcpSocket>& socket,
                       const std::vector<sockaddr_storage>& addrs);

    std::thread mSendThread;
    std::atomic<bool> mSendWork{false};
    QdSemaphore mSendSemaphore;
    std::unique_ptr<ISendMessageQueue> mSendMsgQueue;
    uint8_t byBase = 0;
    uint8_t bySeed = 0;
    uint8_t byCheckLen = 0;

    std::thread mConnectThread;  // completes the asynchronous connect
    // Lets the send thread wait without spinning while its socket is not connected.
    std::mutex mSendIdleLock;
    std::condition_variable mSendIdle;
    std::unique_ptr<ReceiveBatch> mReceiveBatch;  // receive thread only
};

}  // namespace Networks
