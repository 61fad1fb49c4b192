// The native builds' HTTP transport lives in a module of its own (grimtrail-http.so), loaded only
// when the settings name a leaderboard server: the HTTP library links TLS, and a game that never
// talks to a server should not map it. What the module and the program that loads it share.
#pragma once

#include "platform/http.h"

namespace grimtrail {

// Its one entry point. The name carries the version of what crosses between the two: a module
// left over from another build of the game is refused for lacking it, not called.
inline constexpr const char* kHttpModuleEntry = "grimtrail_http_transport_v1";

// For a service at `baseUrl` ("http://host[:port]"): a transport made with new, or null when the
// address cannot be used.
using HttpModuleEntry = HttpTransport* (*)(const char* baseUrl);

}  // namespace grimtrail
