#pragma once
// Shared types of the TCP client: states, result codes, handler types, one message, one pending event.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Networks {

class QdNetworkBase;

enum class SOCKSTAT : int32_t { CLOSED = 0, CONNECTING = 1, CONNECTED = 2 };

// The `result` passed to connection handlers.
struct ESocketError {
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t ERROR_1 = -1;
    static constexpr int32_t ERROR_2 = -2;
    static constexpr int32_t ERROR_3 = -3;
    static constexpr int32_t ERROR_4 = -4;
    static constexpr int32_t ERROR_5 = -5;
};

using ByteArray = std::vector<uint8_t>;

// (sender, result, msg)
using ConnectionHandler = std::function<void(QdNetworkBase* sender, int32_t result, const std::string& msg)>;
// A received body as the packet handler sees it: a view into the receive thread's buffers, valid only for the
// call (copy what must outlive it).
using ByteView = std::span<const uint8_t>;
// (bytes or nullptr for a null body, msgId, msgLen).
using PacketHandler = std::function<void(const ByteView* bytes, int32_t msgId, int32_t msgLen)>;

struct QdNetworkEvt {
    QdNetworkBase* sender = nullptr;
    int32_t result = 0;
    std::string msg;
    ConnectionHandler evtHandle;
};

class Message {
  public:
    Message() = default;
    Message(int32_t id, int32_t len, std::optional<ByteArray> body)
        : msgId(id), msgLen(len), bytes(std::move(body)) {}

    int32_t msgId = 0;
    int32_t msgLen = 0;              // body length after decompression
    std::optional<ByteArray> bytes;  // empty optional = null body
};

// Raised when an operation meets a socket (or object) that has been closed.
class ObjectDisposedException : public std::runtime_error {
  public:
    ObjectDisposedException(const std::string& objectName, const std::string& message)
        : std::runtime_error(message), objectName(objectName) {}
    std::string objectName;
};

}  // namespace Networks
