// The HTTP transport of the native builds: cpp-httplib on a worker thread of its own, so that
// a slow or absent server never holds up a frame. Built into the transport module
// (net/http-module.h), which the program loads only when it has a server to talk to.
#pragma once
#include <memory>
#include <string>

#include "platform/http.h"

namespace grimtrail {

// For a service at `baseUrl` ("http://host[:port]", checked by the settings); nothing when the
// address cannot be used.
std::unique_ptr<HttpTransport> makeHttplibTransport(const std::string& baseUrl);

}  // namespace grimtrail
