/*
 * Carries finished games from a saved queue to the score server and reads the ranked tables back.
 * configure loads player and queue, connect supplies the transport, and from then on frame drives
 * everything: it handles the replies that came in, then starts at most one submission and one
 * verdict check. request notes under a tag what each question was, and handle uses that tag to
 * pass the reply to the right branch. A game moves from queue_ to sent_ when the server accepts it
 * and leaves sent_ once its verdict is known; both lists are written out together after each such
 * step.
 */
#include "services/world-leaderboard.h"

#include <algorithm>
#include <climits>

#include "persistence/checked-field.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "rules/modes/game-mode.h"

namespace grimtrail {

namespace {

// Parsing runs with exceptions off, so a body that is no JSON gives a value that is not an object
// and ends at the fallback. The server's text is cut to 200 bytes and its control characters
// become spaces, which keeps a log entry on one line.
std::string errorOf(const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        std::string why = j["error"].get<std::string>().substr(0, 200);
        for (char& c : why)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        return why;
    }
    return "no reason given";
}

// Statuses after which the same game is worth sending again later.
bool worthRetrying(int status) {
    // Status 0 stands for no reply at all; handle treats it as being offline.
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

// A whole number in lo..10^12 under key, or false. An out-parameter rather than an optional:
// GCC 12 at -O3 warns that the optional's value may be read uninitialised, which it never is.
bool wholeNumber(const nlohmann::json& j, const char* key, long long lo, long long& out) {
    const auto it = j.find(key);
    // A number written as 5.0 is no integer here and is refused. On every false return out keeps
    // the value it had.
    if (it == j.end() || !it->is_number_integer()) return false;
    const long long v = it->get<long long>();
    if (v < lo || v > 1000000000000LL) return false;
    out = v;
    return true;
}

}  // namespace

WorldLeaderboard::WorldLeaderboard(Engine& engine, Log& log, GameSave& saves)
    : engine_(engine), log_(log), saves_(saves) {
    // Indexing creates the empty table. The keys made here are what isMode, board and refresh go
    // by, so a mode without an entry is neither loaded, queued nor asked for.
    for (int mode : gameModeNumbers()) boards_[mode];
}

WorldLeaderboard::~WorldLeaderboard() = default;

std::string WorldLeaderboard::describe(int mode, long long score) {
    return "the game of mode " + std::to_string(mode) + " with " + std::to_string(score) +
           " points";
}

void WorldLeaderboard::configure(const std::string& server) {
    server_ = server;
    // Without a server the status stays none and no frame listener is made; enqueue and connect
    // then return at once.
    if (server_.empty()) return;
    player_ = saves_.loadOrCreatePlayer();
    loadQueue();
    status_ = Status::waiting;
    frameListener_ = engine_.scopedFrameListener([this] { frame(); });
    log_.line("leaderboard: " + server_ + ", " + std::to_string(queue_.size()) + " game(s) queued");
}

void WorldLeaderboard::connect(std::unique_ptr<HttpTransport> transport,
                               const std::string& whyNone) {
    if (!configured()) return;
    transport_ = std::move(transport);
    if (!transport_) {
        wentOffline(whyNone);
        return;
    }
    // The tables are asked for at once. Queued games need no call here: nextTryMs_ starts at 0, so
    // the next frame sends the first one.
    refresh();
}

const WorldBoard& WorldLeaderboard::board(int mode) const {
    // Static, because the reference handed out must outlive the call.
    static const WorldBoard none;
    const auto it = boards_.find(mode);
    return it == boards_.end() ? none : it->second;
}

bool WorldLeaderboard::isMode(long long mode) const {
    // The range is checked before the cast, since wholeNumber lets values up to 10^12 through:
    // 4294967296 would narrow to 0 and could pass for a mode.
    return mode >= INT_MIN && mode <= INT_MAX && boards_.count(static_cast<int>(mode)) > 0;
}

void WorldLeaderboard::loadQueue() {
    queue_.clear();
    sent_.clear();
    const auto table = saves_.loadScoreQueue();
    if (!table) return;
    // What is left out is the player's still: the file is kept as it was before the first line.
    FieldReport report = saves_.reportFor(GameSave::SCORE_QUEUE_FILE);
    if (const auto games = table->find("games"); games != table->end() && games->is_array()) {
        for (size_t i = 0; i < games->size(); ++i) {
            const nlohmann::json& g = (*games)[i];
            Queued q;
            long long mode = 0, score = 0;
            if (!g.is_object() || !wholeNumber(g, "mode", 0, mode) || !isMode(mode) ||
                !wholeNumber(g, "score", 0, score) || !g.contains("log") || !g["log"].is_object()) {
                report.reject("games[" + std::to_string(i) + "]", "no queued game",
                              "nothing; it is not sent");
                continue;
            }
            // Serials are not saved; each load hands out new ones from the same counter that
            // enqueue uses, so they stay distinct within the run.
            q.serial = nextSerial_++;
            q.mode = static_cast<int>(mode);
            q.score = score;
            q.log = g["log"];
            // The size is measured once and kept, so that makeRoom can add up the queue without
            // writing out every log again.
            q.bytes = q.log.dump().size();
            queue_.push_back(std::move(q));
        }
    }
    if (const auto sent = table->find("sent"); sent != table->end() && sent->is_array()) {
        for (const auto& g : *sent) {
            if (!g.is_object()) continue;
            long long id = 0, mode = 0, score = 0;
            if (wholeNumber(g, "id", 1, id) && wholeNumber(g, "mode", 0, mode) &&
                wholeNumber(g, "score", 0, score) && isMode(mode))
                sent_.push_back({id, static_cast<int>(mode), score});
        }
    }
}

// Writes both lists whole, and has to follow every removal or addition that should survive a
// restart. Serials and sizes are left out because loadQueue makes them anew.
void WorldLeaderboard::saveQueue() {
    nlohmann::json games = nlohmann::json::array(), sent = nlohmann::json::array();
    for (const Queued& q : queue_)
        games.push_back({{"mode", q.mode}, {"score", q.score}, {"log", q.log}});
    for (const Sent& s : sent_)
        sent.push_back({{"id", s.id}, {"mode", s.mode}, {"score", s.score}});
    saves_.saveScoreQueue({{"games", games}, {"sent", sent}});
}

void WorldLeaderboard::makeRoom() {
    auto bytes = [&] {
        size_t n = 0;
        for (const Queued& q : queue_) n += q.bytes;
        return n;
    };
    // The last game stays even when it alone is over the byte limit. Otherwise games go one at a
    // time until both limits hold: with 21 small games queued, one is dropped.
    while (queue_.size() > 1 && (queue_.size() > kMaxQueuedGames || bytes() > kMaxQueuedBytes)) {
        // The one on its way stays: its answer may be coming.
        auto lowest = queue_.end();
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            // The game being sent is the front one, because sendNext takes the front and enqueue
            // adds at the back. Anything that reorders queue_ during a send would break this test.
            if (sending_ && it == queue_.begin()) continue;
            // The strict comparison makes the earlier of two equal scores the one to go.
            if (lowest == queue_.end() || it->score < lowest->score) lowest = it;
        }
        if (lowest == queue_.end()) return;
        log_.line("leaderboard: the queue is full; " + describe(lowest->mode, lowest->score) +
                  ", its lowest, is not sent");
        queue_.erase(lowest);
    }
}

void WorldLeaderboard::enqueue(const nlohmann::json& finishedLog) {
    if (!configured()) return;
    const auto sessions = finishedLog.find("sessions");
    if (sessions == finishedLog.end() || !sessions->is_array() || sessions->empty()) return;
    // The last session's summary describes the finished game. value() returns a copy, which this
    // reference keeps alive to the end of the function.
    const nlohmann::json& summary = sessions->back().value("summary", nlohmann::json::object());
    long long mode = 0, score = 0;
    if (!summary.is_object() || !wholeNumber(summary, "mode", 0, mode) || !isMode(mode) ||
        !wholeNumber(summary, "score", 0, score)) {
        log_.line("ERROR: leaderboard: the finished game names no mode or score; not queued");
        return;
    }
    Queued q;
    q.serial = nextSerial_++;
    q.mode = static_cast<int>(mode);
    q.score = score;
    q.log = finishedLog;
    q.bytes = finishedLog.dump().size();
    queue_.push_back(std::move(q));
    makeRoom();
    saveQueue();
    log_.line("leaderboard: " + describe(static_cast<int>(mode), score) + " is queued (" +
              std::to_string(queue_.size()) + " waiting)");
    // A game over is a good moment to try again at once.
    nextTryMs_ = 0;
    retryMs_ = kFirstRetryMs;
}

// Needs a transport; the callers see to that. The question is noted before it is sent, so a reply
// finds its entry. Each request must get a reply in the end, if only one with status 0, because
// sending_ and checking_ are cleared by nothing else.
void WorldLeaderboard::request(Asked what, const std::string& method, const std::string& path,
                               std::string body) {
    HttpRequest r;
    r.tag = nextTag_++;
    r.method = method;
    r.path = path;
    r.body = std::move(body);
    asked_[r.tag] = std::move(what);
    transport_->send(std::move(r));
}

void WorldLeaderboard::refresh() {
    if (!transport_) return;
    for (const auto& [mode, board] : boards_) {
        const std::string m = std::to_string(mode);
        request({Ask::top, mode, 0, 0}, "GET",
                "/v1/top?mode=" + m + "&limit=" + std::to_string(kTopScores));
        request({Ask::best, mode, 0, 0}, "GET", "/v1/best?mode=" + m + "&player=" + player_.id);
    }
}

// Sends the front game and leaves it in the queue until handleSubmit has the answer, so a run that
// ends in between still has it saved. sending_ keeps it to one submission at a time.
void WorldLeaderboard::sendNext() {
    if (queue_.empty() || sending_) return;
    const Queued& q = queue_.front();
    const nlohmann::json body = {
        {"player", player_.id}, {"name", player_.name}, {"score", q.score}, {"log", q.log}};
    sending_ = true;
    log_.line("leaderboard: sending " + describe(q.mode, q.score));
    // The serial lets handleSubmit find this entry again after the queue has changed. The replace
    // handler puts a substitute character for invalid UTF-8, where the default one would throw.
    request({Ask::submit, q.mode, q.serial, 0}, "POST", "/v1/scores",
            body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Asks about the front of sent_ alone; handleVerdict moves an undecided game to the back, so the
// others get their turn.
void WorldLeaderboard::checkVerdict() {
    if (sent_.empty() || checking_) return;
    checking_ = true;
    request({Ask::verdict, sent_.front().mode, 0, sent_.front().id}, "GET",
            "/v1/scores/" + std::to_string(sent_.front().id));
}

void WorldLeaderboard::frame() {
    if (!transport_) return;
    // Replies come first: they clear sending_ and checking_ and set the next times, so a follow-up
    // can start in this same frame.
    for (const HttpReply& reply : transport_->poll()) handle(reply);
    const double now = engine_.nowMs();
    if (!sending_ && !queue_.empty() && now >= nextTryMs_) sendNext();
    if (!checking_ && !sent_.empty() && now >= nextVerdictMs_) checkVerdict();
}

void WorldLeaderboard::finish(double ms) {
    if (!transport_) return;
    transport_->drain(ms);
    // Requests that these replies set off, such as a refresh after a ranked verdict, are not
    // waited for. A submission still unanswered stays in the saved queue for the next run.
    for (const HttpReply& reply : transport_->poll()) handle(reply);
}

void WorldLeaderboard::wentOffline(const std::string& why) {
    // Logged on the change of state alone, so repeated failures do not fill the log.
    if (status_ != Status::offline)
        log_.line("leaderboard: offline: " + server_ + " cannot be reached (" + why +
                  "); finished games stay queued");
    status_ = Status::offline;
}

void WorldLeaderboard::wentOnline() {
    if (status_ == Status::online) return;
    // Read before status_ is overwritten. Coming from waiting needs no refresh, as connect has
    // already asked for the tables.
    const bool wasOffline = status_ == Status::offline;
    log_.line("leaderboard: " + server_ + " answers");
    status_ = Status::online;
    // Back after a time offline: the world's tables are read afresh.
    if (wasOffline) refresh();
}

void WorldLeaderboard::changed() {
    if (onChange) onChange();
}

void WorldLeaderboard::handle(const HttpReply& reply) {
    const auto it = asked_.find(reply.tag);
    if (it == asked_.end()) return;
    // Copied, as the erase below ends the entry. It is erased before the handlers run because they
    // can add new requests to asked_.
    const Asked what = it->second;
    asked_.erase(it);
    if (reply.status == 0) {
        wentOffline(reply.error);
    } else {
        // Any status but 0 counts as online, even a 500: the server was reached.
        wentOnline();
    }
    switch (what.ask) {
        case Ask::submit:
            handleSubmit(what, reply);
            break;
        case Ask::verdict:
            handleVerdict(what, reply);
            break;
        case Ask::top: {
            const auto j = nlohmann::json::parse(reply.body, nullptr, false);
            // A failed or malformed reply leaves the table shown so far as it is.
            if (reply.status != 200 || !j.is_object() || !j.contains("scores") ||
                !j["scores"].is_array())
                break;
            WorldBoard& b = boards_[what.mode];
            b.loaded = true;
            b.top.clear();
            for (const auto& e : j["scores"]) {
                // Bad rows are skipped one by one and the rest keep the rank the server gave, so
                // the ranks shown can have gaps.
                if (!e.is_object() || b.top.size() >= kTopScores) continue;
                long long rank = 0, score = 0;
                const auto name = e.find("name");
                // Another player's name is shown only when it is one a player could have.
                if (!wholeNumber(e, "rank", 1, rank) || !wholeNumber(e, "score", 0, score) ||
                    name == e.end() || !name->is_string() ||
                    !GameSave::validPlayerName(name->get<std::string>()))
                    continue;
                b.top.push_back({rank, name->get<std::string>(), score});
            }
            changed();
            break;
        }
        case Ask::best: {
            WorldBoard& b = boards_[what.mode];
            const auto j = nlohmann::json::parse(reply.body, nullptr, false);
            if (reply.status == 200 && j.is_object()) {
                long long rank = 0, score = 0;
                if (wholeNumber(j, "rank", 1, rank) && wholeNumber(j, "score", 0, score)) {
                    b.playerRank = rank;
                    b.playerScore = score;
                }
            } else if (reply.status == 404) {
                b.playerRank.reset();
                b.playerScore.reset();
            }
            changed();
            break;
        }
    }
    if (reply.status == 0) changed();
}

// Decides whether the game stays queued. No answer, 408, 429 and 5xx keep it for another try; any
// other status takes it out of the queue for good.
void WorldLeaderboard::handleSubmit(const Asked& what, const HttpReply& reply) {
    sending_ = false;
    const auto at = std::find_if(queue_.begin(), queue_.end(),
                                 [&](const Queued& q) { return q.serial == what.serial; });
    if (at == queue_.end()) return;
    const std::string game = describe(at->mode, at->score);
    if (worthRetrying(reply.status)) {
        nextTryMs_ = engine_.nowMs() + retryMs_;
        // The wait doubles after it is used: failures in a row wait 5, 10, 20, 40, 80 and 160 s,
        // then 300 s each, since 320 is over the cap.
        retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
        log_.line("leaderboard: " + game + " is kept for later (" +
                  (reply.status == 0 ? reply.error
                                     : std::to_string(reply.status) + " " + errorOf(reply.body)) +
                  ")");
        return;
    }
    retryMs_ = kFirstRetryMs;
    nextTryMs_ = 0;
    if (reply.status == 202) {
        const auto j = nlohmann::json::parse(reply.body, nullptr, false);
        long long id = 0;
        const bool known = j.is_object() && wholeNumber(j, "id", 1, id);
        log_.line("leaderboard: " + game + " was sent" +
                  (known ? ", the server's game " + std::to_string(id) : std::string()));
        // Without a usable id there is no verdict to ask for, so the game just leaves the queue.
        if (known) {
            sent_.push_back({id, at->mode, at->score});
            // The game dropped may be the one whose verdict is being asked for; handleVerdict then
            // finds no entry and returns.
            if (sent_.size() > kMaxSentGames) sent_.erase(sent_.begin());
            nextVerdictMs_ = engine_.nowMs() + kVerdictCheckMs;
        }
    } else if (reply.status == 409) {
        log_.line("leaderboard: the server already has " + game + ": " + errorOf(reply.body));
    } else {
        log_.line("leaderboard: the server refuses " + game + " (" + std::to_string(reply.status) +
                  "): " + errorOf(reply.body));
    }
    // Comes after the use of at for sent_, and one save then writes both lists, so the game passes
    // from one to the other in a single write.
    queue_.erase(at);
    saveQueue();
}

void WorldLeaderboard::handleVerdict(const Asked& what, const HttpReply& reply) {
    checking_ = false;
    // Counted from the reply, whatever it says. With ten undecided games each is looked at about
    // every 30 s at the soonest.
    nextVerdictMs_ = engine_.nowMs() + kVerdictCheckMs;
    const auto at =
        std::find_if(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.id == what.id; });
    if (at == sent_.end()) return;
    const std::string game = describe(at->mode, at->score);
    const auto j = nlohmann::json::parse(reply.body, nullptr, false);
    const std::string status =
        reply.status == 200 && j.is_object() ? j.value("status", std::string()) : std::string();
    if (reply.status == 404) {
        log_.line("leaderboard: the server no longer knows " + game);
    } else if (status == "ranked") {
        log_.line("leaderboard: " + game + " is ranked");
        // This only sends requests and leaves sent_ alone, so at is still valid for the erase
        // below.
        refresh();
    } else if (status == "refused") {
        log_.line("leaderboard: the server's replay refuses " + game + ": " +
                  j.value("reason", std::string("no reason given")).substr(0, 300));
    } else {
        // Pending, or no answer: the next look comes later, after the others.
        std::rotate(at, at + 1, sent_.end());
        return;
    }
    sent_.erase(at);
    saveQueue();
}

std::string WorldLeaderboard::renamePlayer() {
    PlayerIdentity p = saves_.loadOrCreatePlayer();
    const std::string before = p.name;
    while (p.name == before) p.name = GameSave::newPlayerName();
    // The name in use changes only once it is saved, so a failed save leaves the old name in
    // memory and returns it. Games already queued go out under the new name too, as sendNext reads
    // it from player_.
    if (!saves_.savePlayer(p)) return before;
    player_ = p;
    log_.line("player: now called " + p.name);
    changed();
    return p.name;
}

}  // namespace grimtrail
