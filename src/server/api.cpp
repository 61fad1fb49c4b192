/*
 * Turns each request's text into checked values, asks the ScoreStore and answers with a Reply made
 * of an HTTP status and a JSON body. Bad input leaves a handler early through error(), so the
 * store sees only values that passed the checks. A game enters through submit, which records it as
 * pending and hands back an id; submission looks that id up again. The ranking queries top, around
 * and best all settle the mode first through modeParam. The clock is passed in, and the time
 * limits and the stored day both derive from it.
 */
#include "server/api.h"

#include <ctime>
#include <stdexcept>

#include "persistence/game-save.h"
#include "persistence/replay-log.h"
#include "rules/modes/game-mode.h"

namespace grimtrail::server {

namespace {

Reply error(int status, const std::string& why) {
    return {status, {{"error", why}}};
}

nlohmann::json entriesJson(const std::vector<ScoreEntry>& entries) {
    // Starting from an explicit array makes an empty ranking come out as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : entries)
        out.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
    return out;
}

// One value of a query parameter; nothing when absent or given twice.
std::optional<std::string> param(const Params& params, const std::string& key) {
    const auto [first, last] = params.equal_range(key);
    // The emptiness test has to come first, since stepping past the end iterator is undefined. A
    // repeated key is refused rather than one of its values being picked.
    if (first == last || std::next(first) != last) return std::nullopt;
    return first->second;
}

// A whole number from lo to hi written in plain digits.
std::optional<int> number(const std::string& text, int lo, int hi) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw. Signs,
    // spaces and decimal points fail the digit test; leading zeros pass, so "007" gives 7.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// The mode a query names, in plain digits: one of the game's.
std::optional<int> modeParam(const Params& params) {
    const auto text = param(params, "mode");
    // The upper bound is simply the largest nine-digit number; findGameMode decides which modes
    // exist.
    const auto mode = text ? number(*text, 0, 999999999) : std::nullopt;
    if (!mode || !findGameMode(*mode)) return std::nullopt;
    return mode;
}

// "mode is not one of 0, 1, 2, 3", with the game's modes.
std::string notAMode() {
    std::string list;
    for (int mode : gameModeNumbers()) list += (list.empty() ? "" : ", ") + std::to_string(mode);
    return "mode is not one of " + list;
}

bool validDay(const std::string& d) {
    // The length is tested first because the fixed positions read below need all ten characters.
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

}  // namespace

size_t maxRequestBytes() {
    return kMaxReplayLogBytes + 4096;
}

Api::Api(ScoreStore& store, ApiLimits limits, std::function<int64_t()> now)
    : store_(store), limits_(limits), now_(std::move(now)) {}

std::string Api::utcDay(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r fills the caller's own struct, where gmtime would share a static one between
    // threads. For example, 86400 gives "1970-01-02".
    gmtime_r(&t, &tm);
    char out[16];
    std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
    return out;
}

Reply Api::submit(const std::string& body, const std::string& address) {
    if (body.size() > maxRequestBytes()) return error(413, "the request is too large");
    // With exceptions off, malformed text yields a discarded value, which is not an object either,
    // so the next line catches both cases.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return error(400, "the request is not a JSON object");
    const auto player = j.find("player"), name = j.find("name"), score = j.find("score"),
               logIt = j.find("log");
    // The order matters: the iterator must be valid before its type is asked, and get<std::string>
    // would throw on a value that is not a string.
    if (player == j.end() || !player->is_string() ||
        !GameSave::validPlayerId(player->get<std::string>()))
        return error(400, "player is not a player id of 32 hex digits");
    if (name == j.end() || !name->is_string() ||
        !GameSave::validPlayerName(name->get<std::string>()))
        return error(400, "name is not a name of 1 to 24 characters");
    // Only JSON integers pass: 5.0 and "5" are refused. The upper bound itself is still accepted.
    if (score == j.end() || !score->is_number_integer() || score->get<long long>() < 0 ||
        score->get<long long>() > 1000000000000LL)
        return error(400, "score is not a whole number of 0 or more");
    if (logIt == j.end()) return error(400, "log is missing");
    std::string why;
    const auto log = replayLogFromJson(*logIt, why);
    if (!log) return error(400, why);
    // Needs at least one session in the parsed log. The mode comes from the last session, while
    // the game key below is built from the first.
    const ReplaySession& last = log->sessions.back();
    const int mode = last.summary.value("mode", -1);
    if (!findGameMode(mode)) return error(400, "the log names no game mode");

    // Read once, so that both limit windows, the receipt time and the day agree even when midnight
    // passes meanwhile.
    const int64_t now = now_();
    const std::string who = player->get<std::string>();
    // With a limit of 3, three games in the last 60 seconds are enough to refuse the fourth.
    if (store_.recentByPlayer(who, now - 60) >= limits_.perPlayerPerMinute)
        return error(429, "too many games from this player; try again in a minute");
    if (store_.recentByAddress(address, now - 60) >= limits_.perAddressPerMinute)
        return error(429, "too many games from this address; try again in a minute");

    Submission s;
    s.player = who;
    s.name = name->get<std::string>();
    s.address = address;
    s.mode = mode;
    s.score = score->get<long long>();
    s.receivedAt = now;
    s.day = utcDay(now);
    s.log = logIt->dump();
    const ReplaySession& first = log->sessions.front();
    // The games after the first of a launch (a retry) share its seed; their count, which the
    // replay checks, tells them apart. The first keeps the key it always had.
    s.gameKey = who + ":" + std::to_string(first.seed) + ":" + std::to_string(first.nonce);
    // With seed 7 and nonce 9, the first game's key is "<player>:7:9" and the third's
    // "<player>:7:9:3".
    if (log->games > 1) s.gameKey += ":" + std::to_string(log->games);
    std::string duplicate;
    // No id means the store turned the game down, and the text it put in duplicate becomes the 409
    // message.
    const auto id = store_.submit(s, duplicate);
    if (!id) return error(409, duplicate);
    return {202, {{"id", *id}, {"status", "pending"}}};
}

Reply Api::submission(const std::string& idText) {
    // Eighteen digits always fit in 64 bits, so stoll cannot overflow.
    if (idText.empty() || idText.size() > 18 ||
        idText.find_first_not_of("0123456789") != std::string::npos)
        return error(400, "the game id is not a whole number");
    const int64_t id = std::stoll(idText);
    const auto st = store_.state(id);
    if (!st) return error(404, "no such game");
    return {200,
            {{"id", id},
             {"status", st->status},
             {"reason", st->reason},
             {"mode", st->mode},
             {"score", st->score}}};
}

Reply Api::top(const Params& params) {
    const auto mode = modeParam(params);
    if (!mode) return error(400, notAMode());
    int limit = 10;
    // Presence is tested apart from the value, so a malformed or repeated limit gets a 400 instead
    // of silently falling back to 10.
    if (params.count("limit")) {
        const auto l = param(params, "limit");
        const auto n = l ? number(*l, 1, 100) : std::nullopt;
        if (!n) return error(400, "limit is not a whole number from 1 to 100");
        limit = *n;
    }
    // Stays empty when the query has no day, and goes like that to both the store and the reply.
    std::string day;
    if (params.count("day")) {
        const auto d = param(params, "day");
        if (!d || !validDay(*d)) return error(400, "day is not a date YYYY-MM-DD");
        day = *d;
    }
    return {
        200,
        {{"mode", *mode}, {"day", day}, {"scores", entriesJson(store_.top(*mode, day, limit))}}};
}

Reply Api::around(const Params& params) {
    const auto mode = modeParam(params);
    if (!mode) return error(400, notAMode());
    const auto player = param(params, "player");
    if (!player || !GameSave::validPlayerId(*player))
        return error(400, "player is not a player id of 32 hex digits");
    int span = 5;
    if (params.count("span")) {
        const auto s = param(params, "span");
        const auto n = s ? number(*s, 1, 50) : std::nullopt;
        if (!n) return error(400, "span is not a whole number from 1 to 50");
        span = *n;
    }
    // Asked before the neighbours, since it settles the 404 and supplies the player's own rank for
    // the reply.
    const auto mine = store_.best(*mode, *player);
    if (!mine) return error(404, "this player has no ranked game in this mode");
    return {200,
            {{"mode", *mode},
             {"rank", mine->rank},
             {"scores", entriesJson(store_.around(*mode, *player, span))}}};
}

Reply Api::best(const Params& params) {
    const auto mode = modeParam(params);
    if (!mode) return error(400, notAMode());
    const auto player = param(params, "player");
    if (!player || !GameSave::validPlayerId(*player))
        return error(400, "player is not a player id of 32 hex digits");
    const auto mine = store_.best(*mode, *player);
    if (!mine) return error(404, "this player has no ranked game in this mode");
    return {200,
            {{"mode", *mode}, {"rank", mine->rank}, {"name", mine->name}, {"score", mine->score}}};
}

}  // namespace grimtrail::server
