/*
 * Keeps the leaderboard in PostgreSQL through one connection, on which every query is prepared
 * once at opening and later run by name. Each method locks the mutex, opens a transaction and
 * turns the rows into plain structs; methods that write must commit, or the change is rolled back
 * when the transaction goes. The mutex matters because a connection carries one transaction at a
 * time while request threads and workers share it. Coordination between servers rests on the
 * database itself: row locks when taking games and a unique key against duplicates.
 */
#include "server/postgres-store.h"

#include <pqxx/pqxx>

#include "server/queries.h"

namespace grimtrail::server {

namespace {

// Run at every start. IF NOT EXISTS leaves an existing table as it is, so a column added here does
// not reach databases already made. The UNIQUE on game_key is what stops duplicates across
// servers.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS submissions ("
    " id BIGSERIAL PRIMARY KEY, player TEXT NOT NULL, name TEXT NOT NULL,"
    " address TEXT NOT NULL, mode INTEGER NOT NULL, score BIGINT NOT NULL, day TEXT NOT NULL,"
    " received BIGINT NOT NULL, status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"
    " taken BIGINT NOT NULL DEFAULT 0, log TEXT NOT NULL, game_key TEXT NOT NULL UNIQUE);"
    "CREATE INDEX IF NOT EXISTS submissions_ranked ON submissions (mode, status, player, score);"
    "CREATE INDEX IF NOT EXISTS submissions_status ON submissions (status, id);"
    "CREATE INDEX IF NOT EXISTS submissions_player ON submissions (player, received);"
    "CREATE INDEX IF NOT EXISTS submissions_address ON submissions (address, received);";

// Copies of the server on several machines take games at once: each skips the rows another
// has locked.
const char* const TAKE =
    "UPDATE submissions SET status = 'verifying', taken = $1 WHERE id = (SELECT id FROM "
    "submissions WHERE status = 'pending' OR (status = 'verifying' AND taken < $2) "
    "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, mode, score, player, log";

// The shared queries, with PostgreSQL's $N for SQLite's ?N.
std::string dollars(const char* sql) {
    // "game_key = ?1" becomes "game_key = $1". Every question mark is replaced, so a shared query
    // must not contain one for another purpose.
    std::string s = sql;
    for (size_t i = 0; (i = s.find('?', i)) != std::string::npos;) s[i] = '$';
    return s;
}

// The ranking queries give rank, score, name, pos, while ScoreEntry is rank, name, score; hence
// the order 0, 2, 1. The position only serves sorting and is not read.
std::vector<ScoreEntry> entries(const pqxx::result& r) {
    std::vector<ScoreEntry> out;
    for (const auto& row : r)
        out.push_back({row[0].as<long long>(), row[2].as<std::string>(), row[1].as<long long>()});
    return out;
}

}  // namespace

// Defined here so that the header needs no pqxx include.
struct PostgresStore::Connection {
    explicit Connection(const std::string& url) : c(url) {}
    pqxx::connection c;
};

PostgresStore::PostgresStore(std::unique_ptr<Connection> conn) : conn_(std::move(conn)) {}
// Must be in this file, where Connection is complete; unique_ptr cannot delete an incomplete type.
PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& url, std::string& error) {
    try {
        auto conn = std::make_unique<Connection>(url);
        pqxx::connection* c = &conn->c;
        {
            // The table must exist before the statements are prepared, because PostgreSQL resolves
            // table names at that point. The block ends this transaction first.
            pqxx::work w(*c);
            w.exec(SCHEMA);
            w.commit();
        }
        // The shared INSERT returns nothing, so the clause that gives back the new id is added
        // here.
        c->prepare("insert", dollars(sql::INSERT) + " RETURNING id");
        c->prepare("duplicate", dollars(sql::DUPLICATE));
        // This file's own TAKE with SKIP LOCKED, not the shared sql::TAKE.
        c->prepare("take", TAKE);
        c->prepare("finish", dollars(sql::FINISH));
        c->prepare("state", dollars(sql::STATE));
        c->prepare("top", dollars(sql::TOP));
        c->prepare("around", dollars(sql::AROUND));
        c->prepare("best", dollars(sql::BEST));
        c->prepare("recentPlayer", dollars(sql::RECENT_PLAYER));
        c->prepare("recentAddress", dollars(sql::RECENT_ADDRESS));
        // The constructor is private, so make_unique cannot reach it.
        return std::unique_ptr<PostgresStore>(new PostgresStore(std::move(conn)));
    } catch (const std::exception& e) {
        // libpq's messages name the host and the user, never the password.
        error = std::string("cannot use the PostgreSQL database: ") + e.what();
        return nullptr;
    }
}

std::optional<int64_t> PostgresStore::submit(const Submission& s, std::string& error) {
    std::lock_guard lock(mutex_);
    pqxx::work w(conn_->c);
    // Asked first so that the message can name the earlier game.
    const auto dup = w.exec_prepared("duplicate", s.gameKey);
    if (!dup.empty()) {
        error = "this game was submitted before, as game " + dup[0][0].as<std::string>();
        return std::nullopt;
    }
    // Another server may insert the same key after the check above. The unique constraint then
    // refuses this insert, and the message has no id because a failed transaction accepts no
    // further query.
    try {
        const auto r =
            w.exec_prepared1("insert", s.player, s.name, s.address, s.mode,
                             static_cast<int64_t>(s.score), s.day, s.receivedAt, s.log, s.gameKey);
        w.commit();
        return r[0].as<int64_t>();
    } catch (const pqxx::unique_violation&) {
        error = "this game was submitted before";
        return std::nullopt;
    }
}

std::optional<PendingGame> PostgresStore::takePending(int64_t now, int64_t staleSeconds) {
    std::lock_guard lock(mutex_);
    pqxx::work w(conn_->c);
    // With now 1000 and staleSeconds 300 the bound is 700: a game taken at 699 is handed out
    // again, one taken at 700 is not.
    const auto r = w.exec_prepared("take", now, now - staleSeconds);
    // Committed before the replay starts, so other servers see 'verifying' and the row lock is not
    // held meanwhile.
    w.commit();
    if (r.empty()) return std::nullopt;
    return PendingGame{r[0][0].as<int64_t>(), r[0][1].as<int>(), r[0][2].as<long long>(),
                       r[0][3].as<std::string>(), r[0][4].as<std::string>()};
}

void PostgresStore::finish(int64_t id, bool ranked, const std::string& reason) {
    std::lock_guard lock(mutex_);
    pqxx::work w(conn_->c);
    // A refusal also renames the key: K of game 7 becomes K:refused:7, so the same key can be
    // submitted again. An unknown id changes no row and raises no error.
    w.exec_prepared("finish", id, std::string(ranked ? "ranked" : "refused"), reason);
    w.commit();
}

std::optional<SubmissionState> PostgresStore::state(int64_t id) {
    std::lock_guard lock(mutex_);
    // A read-only transaction: the database rejects writes in it, and there is nothing to commit.
    pqxx::read_transaction w(conn_->c);
    const auto r = w.exec_prepared("state", id);
    if (r.empty()) return std::nullopt;
    return SubmissionState{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<int>(),
                           r[0][3].as<long long>()};
}

std::vector<ScoreEntry> PostgresStore::top(int mode, const std::string& day, int limit) {
    std::lock_guard lock(mutex_);
    pqxx::read_transaction w(conn_->c);
    // The limit counts positions, not ranks. Scores 50, 50, 40 have ranks 1, 1, 3, and a limit of
    // 2 gives both 50s.
    return entries(w.exec_prepared("top", mode, day, limit));
}

std::vector<ScoreEntry> PostgresStore::around(int mode, const std::string& player, int span) {
    std::lock_guard lock(mutex_);
    pqxx::read_transaction w(conn_->c);
    // The ranking query expects a day as its second value; an empty one covers all days. A player
    // without a ranked score has no position, so the range matches nothing and the list is empty.
    return entries(w.exec_prepared("around", mode, std::string(), player, span));
}

std::optional<ScoreEntry> PostgresStore::best(int mode, const std::string& player) {
    std::lock_guard lock(mutex_);
    pqxx::read_transaction w(conn_->c);
    // The ranking groups by player, so at most one row comes back.
    auto found = entries(w.exec_prepared("best", mode, std::string(), player));
    if (found.empty()) return std::nullopt;
    return found.front();
}

int PostgresStore::recentByPlayer(const std::string& player, int64_t since) {
    std::lock_guard lock(mutex_);
    pqxx::read_transaction w(conn_->c);
    // COUNT gives exactly one row even when nothing matches, which is what exec_prepared1 demands.
    // Games of every status count, refused ones too.
    return w.exec_prepared1("recentPlayer", player, since)[0].as<int>();
}

int PostgresStore::recentByAddress(const std::string& address, int64_t since) {
    std::lock_guard lock(mutex_);
    pqxx::read_transaction w(conn_->c);
    return w.exec_prepared1("recentAddress", address, since)[0].as<int>();
}

}  // namespace grimtrail::server
