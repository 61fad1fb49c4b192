// The table store: saves a table (a JSON object or list) under a name as one ".json" file in the
// documents directory and loads it back. Lists stay lists and keep their length, object keys are
// text, and absent (null) fields of objects are never stored. Every save goes to a temporary file
// in the same directory that is flushed to disk and renamed over the old file, so a crash or a
// full disk never leaves a half-written file. A file that does not parse, is far larger than any
// table of the game, cannot be read (no permission, a read error) or is no file at all (a
// directory, a pipe) loads as nothing and is moved aside under a "<file>.corrupt-N" name, never
// overwriting an earlier one, for the player to recover. When even that fails, the table is not
// saved again in that run, so that nothing the player had is ever replaced unseen.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace grimtrail {

class Log;

// The documents directory: `override` when given, else $XDG_DATA_HOME/grimtrail, else
// $HOME/.local/share/grimtrail. Relative or empty XDG_DATA_HOME values are ignored, as the
// base-directory rules ask. Nothing is created here.
std::string resolveDocumentsDirectory(const std::string& override);
std::string resolveDocumentsDirectory(const std::string& override, const char* xdgDataHome,
                                      const char* home);

// Reads a whole file; nothing when it does not exist. A file that cannot be read or is larger
// than maxBytes also gives nothing, with the reason in *error (and *tooLarge set for the latter).
std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes,
                                        std::string* error = nullptr, bool* tooLarge = nullptr);
// The first headBytes bytes of a file that readTextFile would read whole, for a reader that needs
// only the head of a large file.
std::optional<std::string> readFileHead(const std::string& path, size_t maxBytes, size_t headBytes,
                                        std::string* error = nullptr);

// Replaces the file at `path` with `data` the way saves are written: a temporary file in the same
// directory, every write and the close checked, flushed to disk, then renamed over the old file.
// False, with the reason in *error, when it could not; the old file is then intact. The file gets
// `mode`: saves stay the player's own, a picture meant to be shared is readable by all.
bool replaceFile(const std::string& path, std::string_view data, std::string* error = nullptr,
                 unsigned mode = 0600);

// What loading a table found.
enum class TableLoad {
    loaded,      // the file held a table
    missing,     // there is no file under the name
    movedAside,  // the file was unusable (bad content, too large, unreadable, not a file) and
                 // now has a "<file>.corrupt-N" name; the table starts afresh
    locked,      // the file was unusable and could not be moved aside: it is left as it is and
                 // the table is not saved for the rest of the run
};

struct LoadedTable {
    TableLoad status = TableLoad::missing;
    std::optional<nlohmann::json> table;  // only when loaded
};

class TableStore {
  public:
    static constexpr const char* kExtension = ".json";
    // Deeper tables are refused when read: the game's tables are a few levels deep.
    static constexpr int kMaxDepth = 64;
    // Larger files are refused when read and tables that would make one are not saved: the
    // game's largest table, a saved game, is a few kilobytes, and reading a huge file whole
    // costs many times its size in memory before it can be refused.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // A temporary file older than this is left over from a save that never finished: a save
    // takes milliseconds.
    static constexpr int kStaleTemporarySeconds = 60;

    // Creates the directory (and its parents) when missing; a failure is logged, and every
    // save then fails and is logged in turn.
    TableStore(std::string directory, Log& log);

    const std::string& directory() const { return directory_; }
    // The file of a table name.
    std::string pathOf(std::string_view name) const;

    // Writes the whole table, without its absent values, replacing the file. False (and one
    // log line naming the file and the reason) when it could not; the old file is then intact.
    // A table whose text is what this store last wrote to its file, with the file untouched
    // since (the same inode, size and times), is not written again: those bytes are on the disk
    // already, flushed by that save.
    // A locked table is never written, and says so only in the line its load gave.
    // The temporary file is ".<file>.tmp-<pid>-XXXXXX", so that a later start can tell whether
    // its writer still runs.
    bool save(std::string_view name, const nlohmann::json& table);
    // The same for a table already written out as serialize() writes it: a large table written
    // piece by piece never holds its whole tree, and a copy of it, at once.
    bool saveSerialized(std::string_view name, std::string_view text);
    // The table and what was found: a missing file quietly, anything else unusable with one
    // log line, moved aside or, failing that, locked.
    LoadedTable loadTable(std::string_view name);
    // The table, or nothing when loadTable gave none.
    std::optional<nlohmann::json> load(std::string_view name) { return loadTable(name).table; }
    // Whether the table's file could be neither read nor moved aside in this run.
    bool isLocked(std::string_view name) const;
    // Gives up saving a table for the rest of the run, for a caller that found its file unusable
    // and could not move it aside; the caller says so in its own line.
    void refuseSaves(std::string_view name);

    // For a reader that had to drop or default part of a loaded table: keeps the table's file
    // as it is now as "<file>.corrupt-N" before a save replaces it. The copy's path, or nothing
    // (and then the table is locked, like one that could not be moved aside) when no copy could
    // be made. The caller says what it dropped in its own line.
    std::optional<std::string> keepOriginal(std::string_view name);

    // The table a file's text holds: an object or a list, absent fields removed. Nothing, with
    // the reason in *error, when the text is not JSON, nests too deep or holds no table.
    static std::optional<nlohmann::json> parse(std::string_view text, std::string* error = nullptr);
    // The text save() writes for a table (invalid UTF-8 in texts is replaced, never thrown on).
    static std::string serialize(const nlohmann::json& table);
    // A copy without absent fields, at any depth: nulls are dropped from objects, while a list
    // keeps its nulls so that every later entry keeps its position.
    static nlohmann::json withoutAbsent(const nlohmann::json& value);

    // Moves a file aside as "<file>.<kind>-N" with the first N not in use; the new path, or
    // nothing when it could not be moved.
    std::optional<std::string> moveAside(const std::string& path,
                                         std::string_view kind = "corrupt");
    // Keeps a copy of a file as "<file>.<kind>-N" with the first N not in use, leaving the file
    // where it is; the copy's path, or nothing when it could not be made.
    std::optional<std::string> keepCopy(const std::string& path, std::string_view kind);

    // Removes the temporary files of saves that never finished: those older than
    // kStaleTemporarySeconds and those whose writer no longer runs. Nothing else in the
    // directory is touched. One line when any were removed; the number removed.
    int removeStaleTemporaries();

  private:
    bool validName(std::string_view name, const char* action);
    // Gives `path` a second name "<path>.<kind>-N" that was free; `move` then drops the first.
    std::optional<std::string> asideName(const std::string& path, std::string_view kind, bool move);

    std::string directory_;
    Log& log_;
    std::unordered_map<std::string, bool> locked_;
    // The file (device, inode, size, time) each table's last copy was made of, so that loading
    // the same damaged file again makes no second copy.
    struct KeptFile {
        unsigned long long dev = 0, ino = 0;
        long long size = 0, mtimeNs = 0;
        std::string copy;
    };
    std::unordered_map<std::string, KeptFile> kept_;
    // What each table's last save wrote, and the file it made; only for small tables, which
    // are the ones saved again unchanged (a settings or progress table at every retry).
    struct WrittenFile {
        unsigned long long dev = 0, ino = 0;
        long long size = 0, mtimeNs = 0, ctimeNs = 0;
        std::string text;
        bool operator==(const WrittenFile&) const = default;
    };
    static constexpr size_t kRememberedTextBytes = 64 * 1024;
    static std::optional<WrittenFile> fileNow(const std::string& path);
    std::unordered_map<std::string, WrittenFile> written_;
};

}  // namespace grimtrail
