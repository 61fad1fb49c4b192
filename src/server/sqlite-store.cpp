/*
 * Keeps the leaderboard in one SQLite file through a single connection shared by all threads. Each
 * method locks the mutex, prepares a fresh Statement, binds its values by position and steps
 * through the rows; errors in preparing or stepping surface as exceptions. There are no explicit
 * transactions, so each statement commits by itself. The lock is declared before the Statement in
 * every method, so the statement is finalised while the lock is still held.
 */
#include "server/sqlite-store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/queries.h"

namespace grimtrail::server {

namespace {

// WAL lets readers continue while another connection writes. AUTOINCREMENT keeps the ids of
// deleted rows from being given out again.
const char* const SCHEMA =
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE IF NOT EXISTS submissions ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT NOT NULL, name TEXT NOT NULL,"
    " address TEXT NOT NULL, mode INTEGER NOT NULL, score INTEGER NOT NULL, day TEXT NOT NULL,"
    " received INTEGER NOT NULL, status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"
    " taken INTEGER NOT NULL DEFAULT 0, log TEXT NOT NULL, game_key TEXT NOT NULL UNIQUE);"
    "CREATE INDEX IF NOT EXISTS submissions_ranked ON submissions (mode, status, player, score);"
    "CREATE INDEX IF NOT EXISTS submissions_status ON submissions (status, id);"
    "CREATE INDEX IF NOT EXISTS submissions_player ON submissions (player, received);"
    "CREATE INDEX IF NOT EXISTS submissions_address ON submissions (address, received);";

// One prepared statement, its values bound by position, finalised when it goes.
class Statement {
  public:
    // If this throws, the destructor does not run, but a failed prepare leaves the statement null,
    // so nothing leaks.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalise the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions start at 1, matching ?1 in the SQL. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // so a temporary string may be passed. Returning *this allows chained binds.
    Statement& bind(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        // For an INSERT or UPDATE without RETURNING, the first call does all the work and reports
        // SQLITE_DONE, so false there means success.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count. The pointer lasts only until the next step, so the bytes are copied;
        // NULL becomes an empty string.
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::vector<ScoreEntry> entries(Statement& st) {
    // Expects a statement fully bound and not yet stepped, and reads it to the end.
    std::vector<ScoreEntry> out;
    while (st.step()) out.push_back({st.integer(0), st.text(2), st.integer(1)});
    return out;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The message is copied into `error` before the close makes it invalid.
        error =
            "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // Other copies of the server write to the same file: wait for them rather than fail.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated this message, so it is copied and then released with sqlite3_free.
        error = "cannot set up the database " + path + ": " + (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(db));
}

SqliteStore::~SqliteStore() {
    // sqlite3_close refuses while statements are open; here they live only inside the methods, so
    // none remain.
    sqlite3_close(db_);
}

std::optional<int64_t> SqliteStore::submit(const Submission& s, std::string& error) {
    // Held across the check, the insert and the id read below. The last row id belongs to the
    // connection, so without the lock another thread's insert could replace it.
    std::lock_guard lock(mutex_);
    Statement dup(db_, sql::DUPLICATE);
    dup.bind(1, s.gameKey);
    if (dup.step()) {
        error = "this game was submitted before, as game " + std::to_string(dup.integer(0));
        return std::nullopt;
    }
    Statement st(db_, sql::INSERT);
    st.bind(1, s.player).bind(2, s.name).bind(3, s.address).bind(4, int64_t(s.mode));
    st.bind(5, int64_t(s.score)).bind(6, s.day).bind(7, s.receivedAt).bind(8, s.log);
    st.bind(9, s.gameKey);
    st.step();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<PendingGame> SqliteStore::takePending(int64_t now, int64_t staleSeconds) {
    std::lock_guard lock(mutex_);
    // Choosing and marking the game is a single statement, so two server processes on the same
    // file cannot take the same one.
    Statement st(db_, sql::TAKE);
    st.bind(1, now).bind(2, now - staleSeconds);
    // No row means that nothing is pending and nothing is stale.
    if (!st.step()) return std::nullopt;
    PendingGame g{st.integer(0), static_cast<int>(st.integer(1)), st.integer(2), st.text(3),
                  st.text(4)};
    // Steps on to SQLITE_DONE so that the update completes and a late error is thrown. The columns
    // are copied into `g` first, since stepping makes them unreadable.
    while (st.step()) {
    }
    return g;
}

void SqliteStore::finish(int64_t id, bool ranked, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::FINISH);
    st.bind(1, id).bind(2, std::string(ranked ? "ranked" : "refused")).bind(3, reason);
    // The update returns no rows; this one step carries it out. An id that matches nothing passes
    // silently.
    st.step();
}

std::optional<SubmissionState> SqliteStore::state(int64_t id) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::STATE);
    st.bind(1, id);
    // No row means an unknown id, which the caller sees as nothing and not as an error.
    if (!st.step()) return std::nullopt;
    return SubmissionState{st.text(0), st.text(1), static_cast<int>(st.integer(2)), st.integer(3)};
}

std::vector<ScoreEntry> SqliteStore::top(int mode, const std::string& day, int limit) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::TOP);
    st.bind(1, int64_t(mode)).bind(2, day).bind(3, int64_t(limit));
    return entries(st);
}

std::vector<ScoreEntry> SqliteStore::around(int mode, const std::string& player, int span) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::AROUND);
    // With span 2, a player at position 5 gets positions 3 to 7; at position 1 the range is -1 to
    // 3, which gives at most three entries.
    st.bind(1, int64_t(mode)).bind(2, std::string()).bind(3, player).bind(4, int64_t(span));
    return entries(st);
}

std::optional<ScoreEntry> SqliteStore::best(int mode, const std::string& player) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::BEST);
    st.bind(1, int64_t(mode)).bind(2, std::string()).bind(3, player);
    auto found = entries(st);
    if (found.empty()) return std::nullopt;
    return found.front();
}

int SqliteStore::recentByPlayer(const std::string& player, int64_t since) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::RECENT_PLAYER);
    // The bound is inclusive: with `since` 940, a game received at 940 counts and one at 939 does
    // not.
    st.bind(1, player).bind(2, since);
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

int SqliteStore::recentByAddress(const std::string& address, int64_t since) {
    std::lock_guard lock(mutex_);
    Statement st(db_, sql::RECENT_ADDRESS);
    // The address is compared as exact text with the one stored at submission, so both must be
    // written in the same form.
    st.bind(1, address).bind(2, since);
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

}  // namespace grimtrail::server
