// The table store: saves a table (a JSON object or list) under a name as one ".json" file in the
// documents directory and loads it back. Lists stay lists and keep their length, object keys are
// text, and absent (null) fields of objects are never stored. Every save goes to a temporary file
// in the same directory that is flushed to disk and renamed over the old file, so a crash or a
// full disk never leaves a half-written file. A file that does not parse, or is far larger than
// any table of the game, loads as nothing and is moved aside under a "<file>.corrupt-N" name,
// never overwriting an earlier one, for the player to recover.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
    // The temporary file is ".<file>.tmp-<pid>-XXXXXX", so that a later start can tell whether
    // its writer still runs.
    bool save(std::string_view name, const nlohmann::json& table);
    // The table, or nothing when the file does not exist, cannot be read or does not hold a
    // table (logged, and moved aside when its content is bad).
    std::optional<nlohmann::json> load(std::string_view name);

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
};

}  // namespace grimtrail
