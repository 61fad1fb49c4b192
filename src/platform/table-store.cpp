#include "platform/table-store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace grimtrail {

namespace {

// replaceFile writes this mark and temporaryWriter looks for it after ".json"; if only one side
// changes, leftovers are no longer recognised.
constexpr std::string_view kTemporaryMark = ".tmp-";
// mkstemp's "XXXXXX".
constexpr size_t kUniqueLength = 6;

std::string errnoText(int err) {
    return std::strerror(err);
}

// Writes all of `data`, resuming after short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // Interrupted before anything was written, so data and size still stand and the same
            // call is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies a file's bytes to a new file `target`, which must not exist yet; for filesystems
// without hard links. False with errno set when it could not; nothing is then left at `target`.
bool copyToNewFile(const std::string& path, const std::string& target) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    // O_EXCL makes the open fail with EEXIST when the name is taken, which asideName answers by
    // trying the next number. 0600 keeps the copy readable by its owner only.
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may change errno, and asideName decides by the open's error whether to go on.
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    std::vector<char> buf(64 * 1024);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file and a good copy; a negative count is a read error.
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buf.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    if (ok) ok = ::fsync(out) == 0;
    const int err = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(target.c_str());
        errno = err;
    }
    return ok;
}

// The writer of a temporary file of this store, from its name ".<table>.json.tmp-<pid>-XXXXXX":
// 0 for the names of earlier builds, which carry no pid, and nothing when the name is not one
// of a temporary file.
std::optional<pid_t> temporaryWriter(std::string_view name) {
    const std::string mark = std::string(TableStore::kExtension) + std::string(kTemporaryMark);
    // Searched from the end, because a table's own name may contain the mark. The position must be
    // at least 2, which leaves one character or more of table name after the leading dot.
    const size_t at = name.rfind(mark);
    if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) {
        return std::nullopt;
    }
    // For ".hero.json.tmp-4242-aB3xYz" the rest is "4242-aB3xYz"; cutting the six unique
    // characters leaves "4242-", and cutting the dash leaves pid 4242.
    std::string_view rest = name.substr(at + mark.size());
    if (rest.size() < kUniqueLength) return std::nullopt;
    for (char c : rest.substr(rest.size() - kUniqueLength)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    }
    rest.remove_suffix(kUniqueLength);
    // ".hero.json.tmp-aB3xYz" ends here: with no pid to ask about, only its age can make it stale.
    if (rest.empty()) return 0;
    // At least one digit and the dash, at most ten digits and the dash: 2147483647 has ten digits,
    // so longer numbers are refused before they are added up.
    if (rest.size() < 2 || rest.back() != '-' || rest.size() > 11) return std::nullopt;
    rest.remove_suffix(1);
    long pid = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    // Zero is refused here because the result 0 already means "no pid".
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool processRuns(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the process exists. An error other than
    // ESRCH, such as EPERM for another user's process, counts as running, so in doubt the file is
    // kept until it is old.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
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
    // Brackets inside strings don't count, and an escaped quote doesn't end a string:
    // {"a":[1,"]"]} gives 2. Unmatched closing brackets can take depth below zero, but such text
    // is not JSON and the parser refuses it afterwards.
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
    // The override is used as it stands, with no "/grimtrail" added.
    if (!override.empty()) return override;
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/grimtrail";
    std::string base;
    if (home && home[0] != '\0') {
        // HOME comes before the password database's entry for the user; the working directory is
        // the last resort when neither gives a home.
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

namespace {
// readTextFile, stopping once `keep` bytes are read.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, size_t keep,
                                           std::string* error, bool* tooLarge) {
    if (error) error->clear();
    if (tooLarge) *tooLarge = false;
    auto refuseSize = [&] {
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        if (tooLarge) *tooLarge = true;
    };
    // Non-blocking, so that a pipe under a save file's name cannot stall the start; it is then
    // refused as not a regular file. Reads of regular files are unaffected.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && error) *error = errnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    // Refused before a byte is read; the check while reading below covers a file that grows.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        refuseSize();
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    text.reserve(std::min(static_cast<size_t>(st.st_size), keep));
    std::vector<char> buf(64 * 1024);
    while (text.size() < keep) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errnoText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            refuseSize();
            ::close(fd);
            return std::nullopt;
        }
        text.append(buf.data(), std::min(static_cast<size_t>(n), keep - text.size()));
    }
    ::close(fd);
    return text;
}
}  // namespace

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes,
                                        std::string* error, bool* tooLarge) {
    // With SIZE_MAX the loop never stops early, so the read ends at the end of the file.
    return readRegularFile(path, maxBytes, SIZE_MAX, error, tooLarge);
}

std::optional<std::string> readFileHead(const std::string& path, size_t maxBytes, size_t headBytes,
                                        std::string* error) {
    return readRegularFile(path, maxBytes, headBytes, error, nullptr);
}

bool replaceFile(const std::string& path, std::string_view data, std::string* error,
                 unsigned mode) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The writer's pid is in the name, so that a later start can tell a dead writer's leftovers.
    std::string tmp =
        dir + "/." + base + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-XXXXXX";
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
    // mkstemp makes the file for its owner alone; the mode asked for is set before it has a name
    // anyone else could open.
    if ((mode & 07777) != 0600 && ::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0)
        return abandon(errno);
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
    // The error_code form reports failure without throwing. A directory that already exists leaves
    // ec clear.
    std::filesystem::create_directories(directory_, ec);
    if (ec)
        log_.line("ERROR: could not create the documents directory " + directory_ + ": " +
                  ec.message());
}

// "hero" gives "<directory>/hero.json". Nothing is checked here; save and load call validName
// first.
std::string TableStore::pathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name) + kExtension;
}

bool TableStore::validName(std::string_view name, const char* action) {
    // A slash would lead out of the directory and a zero byte would cut the path short in the
    // system calls. The explicit length 2 keeps that zero byte in the searched set.
    if (!name.empty() && name != "." && name != ".." &&
        name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos) {
        return true;
    }
    log_.line(std::string("ERROR: could not ") + action + " the table \"" + std::string(name) +
              "\": not a file name");
    return false;
}

// Works on a copy, recursing once per nesting level: {"a":null,"b":[null,1]} becomes
// {"b":[null,1]}. An object left without fields stays as {}.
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
        for (const auto& v : value) out.push_back(withoutAbsent(v));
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
    // 64 levels pass and 65 are refused. This must come before withoutAbsent, which recurses as
    // deep as the table nests.
    if (nestingDepth(text) > kMaxDepth) {
        return fail("tables nested deeper than " + std::to_string(kMaxDepth));
    }
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    // A bare number, text or null is valid JSON but no table, so load treats such a file as
    // corrupt.
    if (!value.is_object() && !value.is_array()) return fail("the file holds no table");
    if (error) error->clear();
    return withoutAbsent(value);
}

bool TableStore::save(std::string_view name, const nlohmann::json& table) {
    // The text of anything but a table starts with neither brace nor bracket, which
    // saveSerialized refuses as "not a table", after the same name and lock checks.
    return saveSerialized(name, serialize(table));
}

bool TableStore::saveSerialized(std::string_view name, std::string_view text) {
    if (!validName(name, "save")) return false;
    const std::string path = pathOf(name);
    auto fail = [&](const std::string& reason) {
        log_.line("ERROR: could not save " + path + ": " + reason);
        return false;
    };
    if (isLocked(name)) return false;
    if (text.empty() || (text.front() != '{' && text.front() != '[')) return fail("not a table");
    // A file the next start would refuse must never replace one it would read.
    if (text.size() > kMaxFileBytes) {
        return fail("the table is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }

    const std::string key(name);
    if (const auto it = written_.find(key); it != written_.end() && it->second.text == text) {
        // The file's times tick coarsely (a few ms): a rewrite in place within one tick keeps
        // them, so the bytes are read back too, which costs far less than a flushed write.
        std::optional<WrittenFile> now = fileNow(path);
        if (now) now->text = text;
        if (now && *now == it->second && readTextFile(path, text.size() + 1) == text) return true;
    }
    written_.erase(key);
    std::string error;
    if (!replaceFile(path, text, &error)) return fail(error);
    if (text.size() <= kRememberedTextBytes) {
        if (std::optional<WrittenFile> made = fileNow(path)) {
            made->text = text;
            written_[key] = std::move(*made);
        }
    }
    return true;
}

std::optional<TableStore::WrittenFile> TableStore::fileNow(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    auto ns = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    WrittenFile f;
    f.dev = static_cast<unsigned long long>(st.st_dev);
    f.ino = static_cast<unsigned long long>(st.st_ino);
    f.size = static_cast<long long>(st.st_size);
    f.mtimeNs = ns(st.st_mtim);
    f.ctimeNs = ns(st.st_ctim);
    return f;
}

std::optional<std::string> TableStore::asideName(const std::string& path, std::string_view kind,
                                                 bool move) {
    for (int n = 1; n <= 100000; ++n) {
        const std::string target = path + "." + std::string(kind) + "-" + std::to_string(n);
        // link() never replaces an existing file, so two moves can never pick the same name.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (move) ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // Filesystems without hard links: check, then rename or copy.
        struct stat st {};
        // lstat also sees a dangling symbolic link as a name in use. The check is needed because
        // rename would silently replace an existing target.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (move ? ::rename(path.c_str(), target.c_str()) == 0 : copyToNewFile(path, target)) {
            return target;
        }
        // The copy found the name taken after the check above, so the next number is tried.
        if (errno == EEXIST) continue;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> TableStore::moveAside(const std::string& path, std::string_view kind) {
    return asideName(path, kind, true);
}

std::optional<std::string> TableStore::keepCopy(const std::string& path, std::string_view kind) {
    return asideName(path, kind, false);
}

int TableStore::removeStaleTemporaries() {
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const auto writer = temporaryWriter(entry->d_name);
        if (!writer) continue;
        struct stat st {};
        // Not following links means a symbolic link with a matching name isn't a regular file and
        // is left alone.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool old = now - st.st_mtime > kStaleTemporarySeconds;
        // A dead writer's file goes at once, without waiting for the age limit. Pid 0 must not
        // reach kill, where it stands for the caller's own process group.
        const bool orphaned = *writer > 0 && !processRuns(*writer);
        if ((old || orphaned) && ::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    if (removed > 0) {
        log_.line("removed " + std::to_string(removed) + " temporary file" +
                  (removed == 1 ? "" : "s") + " of saves that never finished from " + directory_);
    }
    return removed;
}

bool TableStore::isLocked(std::string_view name) const {
    const auto it = locked_.find(std::string(name));
    return it != locked_.end() && it->second;
}

void TableStore::refuseSaves(std::string_view name) {
    locked_[std::string(name)] = true;
}

LoadedTable TableStore::loadTable(std::string_view name) {
    LoadedTable result;
    if (!validName(name, "load")) return result;
    const std::string path = pathOf(name);
    std::string error;
    bool tooLarge = false;
    auto text = readTextFile(path, kMaxFileBytes, &error, &tooLarge);
    if (!text && error.empty()) return result;  // no file: a table not saved yet
    std::optional<nlohmann::json> table;
    if (text) table = parse(*text, &error);
    if (table) {
        result.status = TableLoad::loaded;
        result.table = std::move(table);
        return result;
    }
    // A file that cannot be read is as much the player's as one that does not parse: the next
    // save would replace it, so it goes aside first, or stays and is not saved over.
    const std::string what = text ? "is corrupt" : tooLarge ? "is refused" : "could not be read";
    auto moved = moveAside(path);
    const int err = errno;
    if (moved) {
        result.status = TableLoad::movedAside;
        log_.line("ERROR: save file " + path + " " + what + " (" + error + "); moved aside to " +
                  *moved);
    } else {
        result.status = TableLoad::locked;
        refuseSaves(name);
        log_.line("ERROR: save file " + path + " " + what + " (" + error +
                  ") and could not be moved aside (" + errnoText(err) +
                  "); it is left as it is and not saved in this run");
    }
    return result;
}

std::optional<std::string> TableStore::keepOriginal(std::string_view name) {
    if (!validName(name, "keep")) return std::nullopt;
    const std::string path = pathOf(name);
    struct stat st {};
    KeptFile now;
    // Nothing to keep: the table did not come from this file.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    if (::stat(path.c_str(), &st) == 0) {
        now = {static_cast<unsigned long long>(st.st_dev),
               static_cast<unsigned long long>(st.st_ino),
               static_cast<long long>(st.st_size),
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
               {}};
        const auto it = kept_.find(std::string(name));
        if (it != kept_.end() && it->second.dev == now.dev && it->second.ino == now.ino &&
            it->second.size == now.size && it->second.mtimeNs == now.mtimeNs)
            return it->second.copy;
    }
    auto copy = keepCopy(path, "corrupt");
    if (copy) {
        now.copy = *copy;
        kept_[std::string(name)] = now;
    }
    if (!copy) {
        const int err = errno;
        refuseSaves(name);
        log_.line("ERROR: could not keep a copy of " + path + " (" + errnoText(err) +
                  "); it is left as it is and not saved in this run");
    }
    return copy;
}

}  // namespace grimtrail
