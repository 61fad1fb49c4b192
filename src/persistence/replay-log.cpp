/*
 * Turns a recorded run into JSON and back, refusing any input that breaks its limits. Writing has
 * two routes that must agree: replayLogToJson builds a tree, replayLogText writes the text
 * directly, and both encode events through eventToJson. Reading goes from readReplayLog to
 * parseReplayLog to replayLogFromJson, which hands each session to one shared Reader; its first
 * error travels back as the caller's message. Frame times are kept as runs of equal steps, which
 * addFrame builds and frameTimes expands. A field added to a session has to be handled in both
 * writers and in Reader::session.
 */
#include "persistence/replay-log.h"

#include <cmath>
#include <cstdio>

#include "platform/table-store.h"

namespace grimtrail {

namespace {

// Touches beyond this are far outside any screen; the input drops them anyway, so a log never
// holds one from a real finger.
constexpr double kMaxCoordinate = 1e6;

const char* touchCode(TouchPhase p) {
    switch (p) {
        case TouchPhase::began:
            return "b";
        case TouchPhase::moved:
            return "m";
        case TouchPhase::ended:
            return "e";
        case TouchPhase::cancelled:
            return "c";
    }
    // Reached only by a value outside the listed phases, which is then written as a cancel, a code
    // the reader accepts.
    return "c";
}

// Gives the compact array that Reader::event reads: the frame, a one-letter code, then the fields
// of that kind. The first element is a number, so the JSON library makes these brace lists arrays;
// only a list of pairs that each start with a text would become an object.
nlohmann::json eventToJson(const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayEvent::Kind::touch: {
            nlohmann::json a = {e.frame, touchCode(e.phase), e.x, e.y};
            // Id 0 is left out and an absent id reads back as 0, so a touch has four fields for id
            // 0 and five for any other.
            if (e.id != 0) a.push_back(e.id);
            return a;
        }
        case ReplayEvent::Kind::key:
            return {e.frame, "k", e.keyName, e.keyPhase};
        case ReplayEvent::Kind::suspend:
            return {e.frame, "s"};
        case ReplayEvent::Kind::resume:
            return {e.frame, "r"};
        case ReplayEvent::Kind::quit:
            return {e.frame, "q"};
        case ReplayEvent::Kind::save:
            return {e.frame, "w"};
    }
    return nullptr;
}

// Every field goes through one of these: the wrong type or a value out of range is the first
// problem, and the log is refused.
struct Reader {
    std::string error;

    // Keeps only the first problem, so a later failure can't replace the message that names the
    // cause. It returns false so that a check can report and leave in one statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    // The pointer leads into `j` itself, so it is good only while that tree lives unchanged. Null
    // means the error is already set, and the caller just returns false.
    const nlohmann::json* field(const nlohmann::json& j, const char* key, const std::string& at) {
        auto it = j.find(key);
        if (it == j.end()) {
            fail(at + key + " is missing");
            return nullptr;
        }
        return &*it;
    }
    bool text(const nlohmann::json& j, const char* key, const std::string& at, std::string& out,
              size_t maxLength = 64) {
        const auto* v = field(j, key, at);
        if (!v) return false;
        // The length is counted in bytes, not characters, and the type test has to come first
        // because get_ref throws on a value that is no text.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > maxLength)
            return fail(at + key + " is not a text of up to " + std::to_string(maxLength));
        out = v->get<std::string>();
        return true;
    }
    bool flag(const nlohmann::json& j, const char* key, const std::string& at, bool& out) {
        const auto* v = field(j, key, at);
        if (!v) return false;
        if (!v->is_boolean()) return fail(at + key + " is not true or false");
        out = v->get<bool>();
        return true;
    }
    bool unsignedField(const nlohmann::json& j, const char* key, const std::string& at,
                       uint64_t& out) {
        const auto* v = field(j, key, at);
        if (!v) return false;
        // The parser stores a number of 0 or more as unsigned, but a tree built in code may hold
        // the same number as signed, so both forms are accepted. Values above INT64_MAX pass here,
        // which a full 64-bit seed needs.
        if (!v->is_number_unsigned() && !(v->is_number_integer() && v->get<int64_t>() >= 0))
            return fail(at + key + " is not a whole number of 0 or more");
        out = v->get<uint64_t>();
        return true;
    }
    bool whole(const nlohmann::json& v, int64_t lo, int64_t hi, const std::string& what,
               int64_t& out) {
        if (!v.is_number_integer()) return fail(what + " is not a whole number");
        // Without this test an unsigned value above INT64_MAX would turn negative in the
        // conversion: 2^63 would become INT64_MIN and be judged by the wrong end of the range.
        if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX))
            return fail(what + " is out of range");
        // `out` is set before the range test, so after a failure it may hold the refused number
        // and must not be used.
        out = v.get<int64_t>();
        if (out < lo || out > hi) return fail(what + " is out of range");
        return true;
    }
    bool coordinate(const nlohmann::json& v, const std::string& what, double& out) {
        if (!v.is_number()) return fail(what + " is not a number");
        out = v.get<double>();
        // The finite test is what stops NaN, since comparing NaN with the limit is false and would
        // let it through.
        if (!std::isfinite(out) || std::fabs(out) > kMaxCoordinate)
            return fail(what + " is out of range");
        return true;
    }

    // Reads one event array into `e`. `after` is the frame of the event before it and `frames` the
    // session's frame total; both ends are allowed. With after = 120 and frames = 300, frame 119
    // is refused, while 120 (a second event in the same gap) and 300 (queued after the last frame)
    // are accepted. On failure `e` may be partly filled.
    bool event(const nlohmann::json& a, int64_t frames, int64_t after, const std::string& at,
               ReplayEvent& e) {
        // The shape is tested before any element is read: the shortest event has two fields, the
        // longest is a touch with an id, and a[1] must be a text for get_ref below.
        if (!a.is_array() || a.size() < 2 || a.size() > 5 || !a[1].is_string())
            return fail(at + " is not an event");
        if (!whole(a[0], after, frames, at + " frame", e.frame)) return false;
        const std::string& code = a[1].get_ref<const std::string&>();
        if (code == "b" || code == "m" || code == "e" || code == "c") {
            e.kind = ReplayEvent::Kind::touch;
            e.phase = code == "b"   ? TouchPhase::began
                      : code == "m" ? TouchPhase::moved
                      : code == "e" ? TouchPhase::ended
                                    : TouchPhase::cancelled;
            if (a.size() < 4) return fail(at + " is a touch without x and y");
            if (!coordinate(a[2], at + " x", e.x) || !coordinate(a[3], at + " y", e.y))
                return false;
            int64_t id = 0;
            if (a.size() == 5 && !whole(a[4], 0, 255, at + " touch id", id)) return false;
            e.id = static_cast<int>(id);
            return true;
        }
        if (code == "k") {
            e.kind = ReplayEvent::Kind::key;
            if (a.size() != 4 || !a[2].is_string() || !a[3].is_string() ||
                a[2].get_ref<const std::string&>().size() > 32)
                return fail(at + " is a key without a name and a phase");
            e.keyName = a[2].get<std::string>();
            e.keyPhase = a[3].get<std::string>();
            if (e.keyPhase != "down" && e.keyPhase != "up")
                return fail(at + " key phase is neither down nor up");
            return true;
        }
        // The remaining kinds carry nothing but frame and code, so any extra field refuses the log
        // instead of being ignored.
        if (a.size() != 2) return fail(at + " has fields it should not have");
        if (code == "s") {
            e.kind = ReplayEvent::Kind::suspend;
        } else if (code == "r") {
            e.kind = ReplayEvent::Kind::resume;
        } else if (code == "q") {
            e.kind = ReplayEvent::Kind::quit;
        } else if (code == "w") {
            e.kind = ReplayEvent::Kind::save;
        } else {
            return fail(at + " is of an unknown kind");
        }
        return true;
    }

    // Fills `s` from one session table, stopping at the first problem; `s` is then half filled and
    // the caller drops it. `at` is the prefix of each message, such as "session 2: ". Keys it
    // doesn't know are ignored.
    bool session(const nlohmann::json& j, const std::string& at, ReplaySession& s) {
        if (!j.is_object()) return fail(at + " is not a table");
        int64_t n = 0;
        const nlohmann::json* v = nullptr;
        if (!text(j, "version", at, s.version) || !text(j, "device", at, s.device) ||
            !text(j, "localTime", at, s.localTime) || !text(j, "startHash", at, s.startHash) ||
            !text(j, "endHash", at, s.endHash) || !flag(j, "continue", at, s.continueGame) ||
            !flag(j, "thunder", at, s.thunder) || !flag(j, "complete", at, s.complete))
            return false;
        if (!unsignedField(j, "seed", at, s.seed) || !unsignedField(j, "nonce", at, s.nonce) ||
            !text(j, "player", at, s.player))
            return false;
        if (!(v = field(j, "mode", at)) || !whole(*v, -1, 3, at + "mode", n)) return false;
        s.mode = static_cast<int>(n);
        // The screen is optional, and absence leaves the width at 0, which the writers take as "no
        // screen". When it is present, imageSet becomes required, though it may be the empty text;
        // without a screen an imageSet is not looked at.
        if (const auto screen = j.find("screen"); screen != j.end()) {
            int64_t w = 0, h = 0;
            if (!screen->is_array() || screen->size() != 2)
                return fail(at + "screen is not a width and a height");
            if (!whole((*screen)[0], 1, 16384, at + "screen width", w) ||
                !whole((*screen)[1], 1, 16384, at + "screen height", h) ||
                !text(j, "imageSet", at, s.imageSet, 8))
                return false;
            if (s.imageSet != "" && s.imageSet != "@2x" && s.imageSet != "@4x")
                return fail(at + "imageSet is not one of \"\", @2x, @4x");
            s.screenWidth = static_cast<int>(w);
            s.screenHeight = static_cast<int>(h);
        }
        if (const auto shown = j.find("splashShownMs"); shown != j.end()) {
            int64_t ms = 0;
            if (!whole(*shown, 0, 3000, at + "splashShownMs", ms)) return false;
            s.splashShownMs = static_cast<int>(ms);
        }
        if (!(v = field(j, "frames", at))) return false;
        if (!v->is_array()) return fail(at + "frames is not a list");
        // Frames are read before events because their total is the upper bound for each event's
        // frame.
        int64_t total = 0;
        for (const auto& run : *v) {
            int64_t step = 0, count = 0;
            if (!run.is_array() || run.size() != 2) return fail(at + "frames holds a non-pair");
            if (!whole(run[0], 0, kMaxReplayFrameStep, at + "frame step", step) ||
                !whole(run[1], 1, kMaxReplayFrames, at + "frame count", count))
                return false;
            // Each count is at most kMaxReplayFrames and the total is tested after every addition,
            // so the sum stays below twice that limit and can't overflow.
            total += count;
            if (total > kMaxReplayFrames) return fail(at + "frames are too many");
            s.frameRuns.emplace_back(step, count);
        }
        if (!(v = field(j, "events", at))) return false;
        if (!v->is_array()) return fail(at + "events is not a list");
        int64_t after = 0;
        s.events.reserve(v->size());
        for (size_t i = 0; i < v->size(); ++i) {
            ReplayEvent e;
            if (!event((*v)[i], total, after, at + "event " + std::to_string(i + 1), e))
                return false;
            // Makes this frame the lowest one the next event may have, which keeps the events in
            // the order they were queued.
            after = e.frame;
            s.events.push_back(std::move(e));
        }
        if (!(v = field(j, "summary", at))) return false;
        if (!v->is_object()) return fail(at + "summary is not a table");
        s.summary = *v;
        return true;
    }
};

}  // namespace

int64_t ReplaySession::frameCount() const {
    int64_t n = 0;
    for (const auto& r : frameRuns) n += r.second;
    return n;
}

// Expands the runs to one time per frame. The clock starts one frame before 0 and each step is
// added before the time is stored, so a single run {UNITS_PER_FRAME, 3} gives 0, UNITS_PER_FRAME
// and 2 * UNITS_PER_FRAME.
std::vector<TimeUnits> ReplaySession::frameTimes() const {
    std::vector<TimeUnits> times;
    times.reserve(static_cast<size_t>(frameCount()));
    TimeUnits t = -UNITS_PER_FRAME;
    for (const auto& [step, count] : frameRuns) {
        for (int64_t i = 0; i < count; ++i) times.push_back(t += step);
    }
    return times;
}

// Lengthens the last run when the step is the same, otherwise opens a new one: steps 16, 16, 17
// become {16, 2}, {17, 1}. For frameTimes to return the recorded times, the first `previous` must
// be -UNITS_PER_FRAME and each later one the `time` of the call before. Reader::session refuses
// steps below 0 or above kMaxReplayFrameStep.
void ReplaySession::addFrame(TimeUnits previous, TimeUnits time) {
    const TimeUnits step = time - previous;
    if (!frameRuns.empty() && frameRuns.back().first == step) {
        ++frameRuns.back().second;
    } else {
        frameRuns.emplace_back(step, 1);
    }
}

nlohmann::json replayLogToJson(const ReplayLog& log) {
    nlohmann::json sessions = nlohmann::json::array();
    for (const auto& s : log.sessions) {
        nlohmann::json frames = nlohmann::json::array();
        for (const auto& [step, count] : s.frameRuns) frames.push_back({step, count});
        nlohmann::json events = nlohmann::json::array();
        for (const auto& e : s.events) events.push_back(eventToJson(e));
        sessions.push_back({{"version", s.version},
                            {"seed", s.seed},
                            {"player", s.player},
                            {"nonce", s.nonce},
                            {"device", s.device},
                            {"mode", s.mode},
                            {"continue", s.continueGame},
                            {"thunder", s.thunder},
                            {"localTime", s.localTime},
                            {"startHash", s.startHash},
                            {"endHash", s.endHash},
                            {"complete", s.complete},
                            {"frames", std::move(frames)},
                            {"events", std::move(events)},
                            {"summary", s.summary}});
        // The reader wants at least 1 for width and height, so a session without a screen must
        // leave the key out and not write zeros.
        if (s.screenWidth > 0) {
            sessions.back()["screen"] = {s.screenWidth, s.screenHeight};
            sessions.back()["imageSet"] = s.imageSet;
        }
        if (s.splashShownMs > 0) sessions.back()["splashShownMs"] = s.splashShownMs;
    }
    nlohmann::json j = {
        {"format", 1}, {"startTables", log.startTables}, {"sessions", std::move(sessions)}};
    // A count of 0 has to stay out, as the reader accepts "games" only from 1 up; a missing key
    // reads back as 0.
    if (log.games > 0) j["games"] = log.games;
    return j;
}

// Only one small value or event is a tree at any time; the rest is appended text. The key order is
// fixed by hand, so a new key must go in at its sorted place here as well as into replayLogToJson,
// or the two outputs differ.
std::string replayLogText(const ReplayLog& log) {
    // Keys in the order the tree's objects keep them (sorted), values as it writes them.
    auto value = [](const nlohmann::json& v) { return TableStore::serialize(v); };
    std::string out = "{\"format\":1";
    if (log.games > 0) out += ",\"games\":" + value(log.games);
    out += ",\"sessions\":[";
    for (size_t i = 0; i < log.sessions.size(); ++i) {
        const ReplaySession& s = log.sessions[i];
        if (i > 0) out += ',';
        // "complete" is written for every session and sorts first, so each later key, optional or
        // not, can simply begin with a comma.
        out += "{\"complete\":" + value(s.complete);
        out += ",\"continue\":" + value(s.continueGame);
        out += ",\"device\":" + value(s.device);
        out += ",\"endHash\":" + value(s.endHash);
        out += ",\"events\":[";
        for (size_t k = 0; k < s.events.size(); ++k) {
            if (k > 0) out += ',';
            out += value(eventToJson(s.events[k]));
        }
        out += "],\"frames\":[";
        for (size_t k = 0; k < s.frameRuns.size(); ++k) {
            if (k > 0) out += ',';
            out += '[' + value(s.frameRuns[k].first) + ',' + value(s.frameRuns[k].second) + ']';
        }
        out += ']';
        // A browser page's session keeps its screen, which a desktop replay lays out for.
        if (s.screenWidth > 0) out += ",\"imageSet\":" + value(s.imageSet);
        out += ",\"localTime\":" + value(s.localTime);
        out += ",\"mode\":" + value(s.mode);
        out += ",\"nonce\":" + value(s.nonce);
        out += ",\"player\":" + value(s.player);
        if (s.screenWidth > 0)
            out += ",\"screen\":[" + value(s.screenWidth) + ',' + value(s.screenHeight) + ']';
        out += ",\"seed\":" + value(s.seed);
        if (s.splashShownMs > 0) out += ",\"splashShownMs\":" + value(s.splashShownMs);
        out += ",\"startHash\":" + value(s.startHash);
        // An absent summary is left out, as the tree's writer leaves out a null field.
        if (!s.summary.is_null()) out += ",\"summary\":" + value(s.summary);
        out += ",\"thunder\":" + value(s.thunder);
        out += ",\"version\":" + value(s.version) + '}';
    }
    out += "]";
    if (!log.startTables.is_null()) out += ",\"startTables\":" + value(log.startTables);
    out += '}';
    return out;
}

std::optional<ReplayLog> replayLogFromJson(const nlohmann::json& j, std::string& error) {
    Reader r;
    ReplayLog log;
    // Prefers the reader's own message to `why`, so callers pass an empty text after a Reader
    // check has failed and a real one for the checks made here.
    auto refuse = [&](const std::string& why) -> std::optional<ReplayLog> {
        error = "replay log: " + (r.error.empty() ? why : r.error);
        return std::nullopt;
    };
    if (!j.is_object()) return refuse("not a table");
    const auto format = j.find("format");
    if (format == j.end() || *format != 1) return refuse("not a log of format 1");
    const auto tables = j.find("startTables");
    if (tables == j.end() || !tables->is_object()) return refuse("startTables is not a table");
    log.startTables = *tables;
    const auto sessions = j.find("sessions");
    if (sessions == j.end() || !sessions->is_array() || sessions->empty())
        return refuse("sessions is not a list of at least one");
    if (sessions->size() > kMaxReplaySessions) return refuse("too many sessions");
    for (size_t i = 0; i < sessions->size(); ++i) {
        // Each session is filled in a local and joins the log only once it has passed whole; a
        // refusal returns no log at all.
        ReplaySession s;
        if (!r.session((*sessions)[i], "session " + std::to_string(i + 1) + ": ", s))
            return refuse("");
        log.sessions.push_back(std::move(s));
    }
    if (const auto games = j.find("games"); games != j.end()) {
        if (!r.whole(*games, 1, kMaxReplayGames, "games", log.games)) return refuse("");
    }
    return log;
}

std::optional<ReplayLog> parseReplayLog(const std::string& text, std::string& error) {
    if (text.size() > kMaxReplayLogBytes) {
        error = "replay log: larger than " + std::to_string(kMaxReplayLogBytes) + " bytes";
        return std::nullopt;
    }
    // Deep nesting is refused by the parser's callback before it costs stack.
    int depth = 0;
    // Stays set once raised, even when the parser climbs back to a shallower level. It also tells
    // the two refusals apart, because broken JSON likewise ends as a discarded value: exceptions
    // are turned off by the last argument.
    bool tooDeep = false;
    nlohmann::json j = nlohmann::json::parse(
        text,
        [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
            depth = d;
            if (depth > TableStore::kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep || j.is_discarded()) {
        error = tooDeep ? "replay log: nested too deeply" : "replay log: not JSON";
        return std::nullopt;
    }
    return replayLogFromJson(j, error);
}

std::optional<ReplayLog> readReplayLog(const std::string& path, std::string& error) {
    std::string why;
    auto text = readTextFile(path, kMaxReplayLogBytes, &why);
    if (!text) {
        // A failed read that leaves `why` empty is reported as a missing file.
        error = "cannot read replay log " + path + ": " + (why.empty() ? "no such file" : why);
        return std::nullopt;
    }
    return parseReplayLog(*text, error);
}

// Equal tables give equal hashes because the library's default objects keep their keys sorted, so
// the order of insertion doesn't show in the dump. Changing the dump's form or the order of the
// two steps below would break the match with hashes in logs already written.
std::string tablesHash(const nlohmann::json& tables) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The bytes are taken as unsigned: a signed char of 0x80 or more would be sign-extended and
    // flip the upper bits of the hash too.
    for (unsigned char c : tables.dump()) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the closing zero; the format pads with zeros, so the text has the
    // same length for every hash.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

}  // namespace grimtrail
