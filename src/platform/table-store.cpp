#include "platform/table-store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace grimtrail {

namespace {

// Nothing the game writes comes near this; a larger file is not one of ours.
constexpr size_t kMaxFileBytes = 64u << 20;

std::string errnoText(int err) {
    return std::strerror(err);
}

// Writes all of `data`, resuming after short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in `dir` durable. A failure here leaves the new file in place and readable,
// so it is not reported.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The deepest nesting of objects and lists in a JSON text, counted without parsing it, so that
// a hostile file is refused before anything recursive touches it.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string resolveDocumentsDirectory(const std::string& override, const char* xdgDataHome,
                                      const char* home) {
    if (!override.empty()) return override;
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/grimtrail";
    std::string base;
    if (home && home[0] != '\0') {
        base = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        base = pw->pw_dir;
    } else {
        base = ".";
    }
    return base + "/.local/share/grimtrail";
}

std::string resolveDocumentsDirectory(const std::string& override) {
    return resolveDocumentsDirectory(override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes,
                                        std::string* error) {
    if (error) error->clear();
    // Non-blocking, so that a pipe under a save file's name cannot stall the start; it is then
    // refused as not a regular file. Reads of regular files are unaffected.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && error) *error = errnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    std::vector<char> buf(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errnoText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return std::nullopt;
        }
        text.append(buf.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

bool replaceFile(const std::string& path, std::string_view data, std::string* error) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string tmp = dir + "/." + base + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    auto fail = [&](int err) {
        if (error) *error = errnoText(err);
        return false;
    };
    if (fd < 0) return fail(errno);
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return fail(err);
    };
    if (!writeAll(fd, data.data(), data.size())) return abandon(errno);
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon(errno);
    syncDirectory(dir);
    if (error) error->clear();
    return true;
}

TableStore::TableStore(std::string directory, Log& log)
    : directory_(std::move(directory)), log_(log) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec)
        log_.line("ERROR: could not create the documents directory " + directory_ + ": " +
                  ec.message());
}

std::string TableStore::pathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name) + kExtension;
}

bool TableStore::validName(std::string_view name, const char* action) {
    if (!name.empty() && name != "." && name != ".." &&
        name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos) {
        return true;
    }
    log_.line(std::string("ERROR: could not ") + action + " the table \"" + std::string(name) +
              "\": not a file name");
    return false;
}

nlohmann::json TableStore::withoutAbsent(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : value.items()) {
            if (!v.is_null()) out[k] = withoutAbsent(v);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& v : value) {
            if (!v.is_null()) out.push_back(withoutAbsent(v));
        }
        return out;
    }
    return value;
}

std::string TableStore::serialize(const nlohmann::json& table) {
    return withoutAbsent(table).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> TableStore::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (nestingDepth(text) > kMaxDepth) {
        return fail("tables nested deeper than " + std::to_string(kMaxDepth));
    }
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    if (!value.is_object() && !value.is_array()) return fail("the file holds no table");
    if (error) error->clear();
    return withoutAbsent(value);
}

bool TableStore::save(std::string_view name, const nlohmann::json& table) {
    if (!validName(name, "save")) return false;
    const std::string path = pathOf(name);
    auto fail = [&](const std::string& reason) {
        log_.line("ERROR: could not save " + path + ": " + reason);
        return false;
    };
    if (!table.is_object() && !table.is_array()) return fail("not a table");
    const std::string text = serialize(table);

    std::string error;
    if (!replaceFile(path, text, &error)) return fail(error);
    return true;
}

std::optional<std::string> TableStore::moveAside(const std::string& path) {
    for (int n = 1; n <= 100000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        // link() never replaces an existing file, so two moves can never pick the same name.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // Filesystems without hard links: check, then rename.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> TableStore::load(std::string_view name) {
    if (!validName(name, "load")) return std::nullopt;
    const std::string path = pathOf(name);
    std::string error;
    auto text = readTextFile(path, kMaxFileBytes, &error);
    if (!text) {
        if (!error.empty()) log_.line("ERROR: could not read " + path + ": " + error);
        return std::nullopt;
    }
    auto table = parse(*text, &error);
    if (!table) {
        auto moved = moveAside(path);
        const int err = errno;
        log_.line(
            "ERROR: save file " + path + " is corrupt (" + error + "); " +
            (moved ? "moved aside to " + *moved : "could not move it aside: " + errnoText(err)));
        return std::nullopt;
    }
    return table;
}

}  // namespace grimtrail
