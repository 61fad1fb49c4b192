// The HTTP transport of the browser build: the page's own fetch (emscripten_fetch), whose
// answers come back between frames, so that a slow or absent server never holds up a frame.
#pragma once
#include <memory>
#include <string>

#include "platform/http.h"

namespace grimtrail {

// For a service at `baseUrl` ("http://host[:port]", checked by the settings); nothing when the
// address cannot be used. The server must allow the page's origin, or every request goes
// unanswered and the game counts as offline.
std::unique_ptr<HttpTransport> makeFetchTransport(const std::string& baseUrl);

}  // namespace grimtrail
