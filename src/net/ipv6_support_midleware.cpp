/*
 * Resolves a host and reports whether to connect over IPv4 or IPv6. GetIPv6 returns the host with
 * a family suffix, which getIPType splits off again.
 */
#include "net/ipv6_support_midleware.h"

#include <netdb.h>
#include <sys/socket.h>

#include <stdexcept>

namespace Networks {

std::string IPv6SupportMidleware::GetIPv6(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        if (res) freeaddrinfo(res);
        throw std::runtime_error("No such host is known: " + host + " (" + gai_strerror(rc) + ")");
    }
    // Only the first address decides, in the order the resolver returns them.
    bool v6 = res->ai_family == AF_INET6;
    freeaddrinfo(res);
    return host + (v6 ? "&&ipv6" : "&&ipv4");
}

void IPv6SupportMidleware::getIPType(const std::string& serverIp, const std::string& serverPorts,
                                     std::string& newServerIp, AddressFamily& mIPType) {
    // Set before the lookup, so both outputs hold the IPv4 defaults even if it throws.
    mIPType = AddressFamily::InterNetwork;
    newServerIp = serverIp;
    std::string text = GetIPv6(serverIp, serverPorts);
    if (text.empty()) return;
    // Searches from the end, where the suffix was added.
    size_t sep = text.rfind("&&");
    if (sep == std::string::npos) return;
    if (text.substr(sep + 2) == "ipv6") {
        newServerIp = text.substr(0, sep);
        mIPType = AddressFamily::InterNetworkV6;
    }
}

}  // namespace Networks
