#pragma once
// Chooses the address family for a host: IPv6 when the first address DNS gives is IPv6, else IPv4.
#include <string>

namespace Networks {

enum class AddressFamily : int { InterNetwork = 2, InterNetworkV6 = 10 };

class IPv6SupportMidleware {
  public:
    // host + "&&ipv6" or host + "&&ipv4"; throws std::runtime_error when the name does not resolve.
    static std::string GetIPv6(const std::string& host, const std::string& port);
    static void getIPType(const std::string& serverIp, const std::string& serverPorts,
                          std::string& newServerIp, AddressFamily& mIPType);
};

}  // namespace Networks
