/*
 * Turns script text into a time-ordered list of input events and hands them out as the clock moves
 * on. A line that breaks a rule leaves a numbered error and no event, and reading goes on with the
 * next, until the event limit ends it. The accepted events are sorted once all lines are read; the
 * player relies on that order, as it only walks forward. A file that cannot be read gives no
 * script at all, while refused lines still give one.
 */
#include "platform/input-script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/table-store.h"

namespace grimtrail {

namespace {
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxEvents = 1000000;

bool finiteNumber(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

bool text(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}
}  // namespace

InputScript parseInputScript(const std::string& input) {
    InputScript s;
    size_t start = 0;
    int lineNo = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        // When the last line has no newline, end is the text's size, so start lands one past it
        // and the loop stops.
        start = end + 1;
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        auto refuse = [&](const std::string& why) {
            s.errors.push_back("script line " + std::to_string(lineNo) + ": " + why);
        };
        if (line.size() > kMaxLine) {
            refuse("longer than " + std::to_string(kMaxLine) + " characters");
            continue;
        }
        // Counts accepted events, not lines. The first non-blank line past the limit adds one
        // error and ends the reading, but the events gathered so far are kept.
        if (s.events.size() >= kMaxEvents) {
            refuse("too many events");
            break;
        }
        nlohmann::json j;
        // out_of_range derives from json::exception, so its handler must come first, or 1e400
        // would be reported as not a JSON object.
        try {
            j = nlohmann::json::parse(line);
        } catch (const nlohmann::json::out_of_range&) {
            // Valid JSON whose number a double cannot hold, such as 1e400.
            refuse("a number is out of range");
            continue;
        } catch (const nlohmann::json::exception&) {
            refuse("not a JSON object");
            continue;
        }
        if (!j.is_object()) {
            refuse("not a JSON object");
            continue;
        }
        ScriptEvent e;
        std::string type;
        if (!finiteNumber(j, "t", e.t) || e.t < 0) {
            refuse("needs a time \"t\" of 0 or more");
            continue;
        }
        // The limit itself is accepted: 1e9 passes and 1000000001 is refused.
        if (e.t > kMaxGameTimeMs) {
            refuse("time " + nlohmann::json(e.t).dump() + " ms is later than the latest allowed, " +
                   nlohmann::json(kMaxGameTimeMs).dump() + " ms");
            continue;
        }
        if (!text(j, "type", type)) {
            refuse("needs a \"type\"");
            continue;
        }
        if (type == "touch") {
            std::string phase;
            e.type = ScriptEvent::Type::touch;
            if (!text(j, "phase", phase) || !finiteNumber(j, "x", e.x) ||
                !finiteNumber(j, "y", e.y)) {
                refuse("a touch needs \"phase\", \"x\" and \"y\"");
                continue;
            }
            if (phase == "began") {
                e.phase = TouchPhase::began;
            } else if (phase == "moved") {
                e.phase = TouchPhase::moved;
            } else if (phase == "ended") {
                e.phase = TouchPhase::ended;
            } else if (phase == "cancelled") {
                e.phase = TouchPhase::cancelled;
            } else {
                refuse("unknown touch phase \"" + phase + "\"");
                continue;
            }
        } else if (type == "key") {
            e.type = ScriptEvent::Type::key;
            if (!text(j, "keyName", e.keyName) || !text(j, "phase", e.keyPhase) ||
                (e.keyPhase != "down" && e.keyPhase != "up")) {
                refuse("a key needs \"keyName\" and a \"phase\" of down or up");
                continue;
            }
        } else if (type == "suspend") {
            e.type = ScriptEvent::Type::suspend;
        } else if (type == "resume") {
            e.type = ScriptEvent::Type::resume;
        } else {
            refuse("unknown type \"" + type + "\"");
            continue;
        }
        s.events.push_back(e);
    }
    // Lines may come in any time order. The sort has to be stable so that a began and an ended
    // both at 1200 stay in the order they were written.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return s;
}

std::optional<InputScript> readInputScript(const std::string& path, std::string& error) {
    auto text = readTextFile(path, kMaxScriptBytes, &error);
    if (!text) {
        std::error_code ec;
        // A failed read that leaves the error empty is told as a missing file. The error_code
        // overload keeps the directory check from throwing.
        if (error.empty()) {
            error = "no such file";
        } else if (std::filesystem::is_directory(path, ec)) {
            error = "a directory, not a script file";
        }
        error = "cannot read script " + path + ": " + error;
        return std::nullopt;
    }
    return parseInputScript(*text);
}

// With events at 100, 200, 200 and 300, due(200) returns the first three, due(250) nothing and
// due(300) the last. A jump in time returns all the events it passed at once.
std::vector<ScriptEvent> ScriptPlayer::due(double nowMs) {
    std::vector<ScriptEvent> out;
    while (next_ < script_.events.size() && script_.events[next_].t <= nowMs)
        out.push_back(script_.events[next_++]);
    return out;
}

}  // namespace grimtrail
