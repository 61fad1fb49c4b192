// The device's way to a web service: requests go out and their replies come back without the
// frame loop ever waiting. The window's build sends them on a thread of its own (src/net/); a
// build without sockets has none, and the game then counts as offline.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace grimtrail {

struct HttpRequest {
    uint64_t tag = 0;    // handed back with its reply
    std::string method;  // "GET" or "POST"
    std::string path;    // below the service's address, "/v1/top?mode=0"
    std::string body;    // JSON, for a POST
};

struct HttpReply {
    uint64_t tag = 0;
    int status = 0;  // 0: no answer (no connection, a timeout, a reply too large)
    std::string body;
    std::string error;  // why there was no answer
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Never blocks: the request waits for its turn.
    virtual void send(HttpRequest request) = 0;
    // The replies that came since the last call, in the order the requests were sent.
    virtual std::vector<HttpReply> poll() = 0;
    // Waits up to `ms` for the requests sent to be answered, at the end of a run, so that an
    // answer the server already gave is not thrown away.
    virtual void drain(double ms) = 0;
};

}  // namespace grimtrail
