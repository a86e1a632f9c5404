#pragma once
// The two update servers of the update tests on loopback: the embedded one (with faults) and nginx, started
// in a child process with a configuration written into a temp folder.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "update/content_server.h"

namespace mrv::test {

enum class ServerKind { Embedded, Nginx };

class UpdateServer {
  public:
    virtual ~UpdateServer() = default;
    virtual std::string baseUrl() const = 0;
    // Requests seen so far with their status ("GET /v1.0.1/x ... 206").
    virtual std::vector<std::string> Requests() const = 0;
    // The embedded server, or null for nginx.
    virtual ContentServer* embedded() { return nullptr; }
    int CountRequests(const std::string& pathPart) const;
    // Both servers log a request after answering it, so the client may hold the answer before the line is
    // written: waits (up to 10 s of real time) until `expected` matching requests are logged, then returns
    // how many there are.
    int AwaitRequests(const std::string& pathPart, int expected) const;
};

// Null with the reason when the server cannot start.
std::unique_ptr<UpdateServer> StartServer(ServerKind kind, const std::string& root,
                                          const std::string& workDir, std::string* why);
std::string NginxBinary();  // "" when not installed
const char* KindName(ServerKind k);

}  // namespace mrv::test
