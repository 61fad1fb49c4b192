#include "net/http-module-loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "net/http-module.h"

namespace grimtrail {

std::unique_ptr<HttpTransport> loadHttpTransport(const std::string& modulePath,
                                                 const std::string& baseUrl, std::string& error) {
    if (modulePath.empty()) {
        error = "the folder of the program is unknown, and with it the network module's";
        return nullptr;
    }
    // Never closed: a transport's worker thread runs the module's code until its last request
    // ends, which may be after the transport is gone. A second load of the same file is the
    // same mapping.
    void* module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = "the network module cannot be loaded: " + std::string(why ? why : modulePath);
        return nullptr;
    }
    auto entry = reinterpret_cast<HttpModuleEntry>(::dlsym(module, kHttpModuleEntry));
    if (!entry) {
        error = "the network module " + modulePath + " is not this build's (it has no " +
                kHttpModuleEntry + ")";
        return nullptr;
    }
    std::unique_ptr<HttpTransport> transport(entry(baseUrl.c_str()));
    if (!transport) error = "the address " + baseUrl + " cannot be used";
    return transport;
}

std::string httpModulePath(const std::string& executableDir, const std::string& relativePath) {
    if (executableDir.empty()) return {};
    return (std::filesystem::path(executableDir) / relativePath).lexically_normal().string();
}

}  // namespace grimtrail
