// The SQL both stores run, written with SQLite's numbered parameters (?1, ?2, ...); the
// PostgreSQL store reads them as $1, $2. Window functions rank the players in the database.
#pragma once

namespace grimtrail::server::sql {

// ?1 mode, ?2 day or '': each player's best ranked score, ranked, with the name they last gave.
#define GRIMTRAIL_RANKED                                                                  \
    "WITH best AS (SELECT player, MAX(score) AS score FROM submissions "                  \
    "WHERE mode = ?1 AND status = 'ranked' AND (?2 = '' OR day = ?2) GROUP BY player), "  \
    "ranked AS (SELECT player, score, RANK() OVER (ORDER BY score DESC) AS rank, "        \
    "ROW_NUMBER() OVER (ORDER BY score DESC, player) AS pos FROM best) "                  \
    "SELECT rank, score, (SELECT name FROM submissions s WHERE s.player = ranked.player " \
    "ORDER BY id DESC LIMIT 1) AS name, pos FROM ranked "

// ?3 limit.
inline const char* const TOP = GRIMTRAIL_RANKED "ORDER BY pos LIMIT ?3";
// ?3 player, ?4 span.
inline const char* const AROUND = GRIMTRAIL_RANKED
    "WHERE pos BETWEEN (SELECT pos FROM ranked WHERE player = ?3) - ?4 "
    "AND (SELECT pos FROM ranked WHERE player = ?3) + ?4 ORDER BY pos";
// ?3 player.
inline const char* const BEST = GRIMTRAIL_RANKED "WHERE player = ?3";
#undef GRIMTRAIL_RANKED

inline const char* const INSERT =
    "INSERT INTO submissions (player, name, address, mode, score, day, received, status, log, "
    "game_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'pending', ?8, ?9)";
inline const char* const DUPLICATE = "SELECT id FROM submissions WHERE game_key = ?1";
// ?1 now, ?2 stale before.
inline const char* const TAKE =
    "UPDATE submissions SET status = 'verifying', taken = ?1 WHERE id = (SELECT id FROM "
    "submissions WHERE status = 'pending' OR (status = 'verifying' AND taken < ?2) "
    "ORDER BY id LIMIT 1) RETURNING id, mode, score, player, log";
// A refused game frees its key: the player's genuine game can still come.
inline const char* const FINISH =
    "UPDATE submissions SET status = ?2, reason = ?3, game_key = CASE WHEN ?2 = 'refused' "
    "THEN game_key || ':refused:' || id ELSE game_key END WHERE id = ?1";
inline const char* const STATE =
    "SELECT status, reason, mode, score FROM submissions WHERE id = ?1";
inline const char* const RECENT_PLAYER =
    "SELECT COUNT(*) FROM submissions WHERE player = ?1 AND received >= ?2";
inline const char* const RECENT_ADDRESS =
    "SELECT COUNT(*) FROM submissions WHERE address = ?1 AND received >= ?2";

}  // namespace grimtrail::server::sql
