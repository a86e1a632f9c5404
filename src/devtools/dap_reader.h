#pragma once
// The framing of the Debug Adapter Protocol: "Content-Length: N" (other header lines ignored), a blank
// line, then N bytes of JSON. Bytes come in as the socket gives them; whole bodies come out. A header
// past its bound, a missing or absurd length or a body past its bound is an error: the connection is not
// worth reading further.
#include <cstddef>
#include <string>
#include <string_view>

namespace devtools {

class DapReader {
  public:
    static constexpr size_t kMaxHeader = 4096;
    static constexpr size_t kMaxBody = 4 * 1024 * 1024;

    enum class Result { kMessage, kNeedMore, kBad };

    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole body into body; kBad with the reason in error (and nothing more read after it).
    Result Next(std::string& body, std::string& error);

  private:
    std::string buffer_;
    bool bad_ = false;
};

// One message as the protocol frames it.
std::string DapFrame(std::string_view json);

}  // namespace devtools
