// Loads the HTTP transport module (net/http-module.h) on the first request for a transport; the
// module stays mapped for the rest of the run, since a transport's worker thread may outlive it.
#pragma once
#include <memory>
#include <string>

#include "platform/http.h"

namespace grimtrail {

// The transport of the module at `modulePath` for a service at `baseUrl`; null with `error`
// saying why when the module cannot be loaded, lacks its entry, or refuses the address.
std::unique_ptr<HttpTransport> loadHttpTransport(const std::string& modulePath,
                                                 const std::string& baseUrl, std::string& error);

// Where the program finds its module: `relativePath` (the build's fixed place for it) from the
// folder the running executable is in; empty when that folder is unknown.
std::string httpModulePath(const std::string& executableDir, const std::string& relativePath);

}  // namespace grimtrail
