// Timed input from a JSON-lines file, one event a line, for scripted and headless runs:
//   {"t":1200,"type":"touch","phase":"began","x":120,"y":300}
//   {"t":1500,"type":"key","keyName":"back","phase":"up"}
//   {"t":1800,"type":"suspend"}   {"t":2500,"type":"resume"}
// t is in ms of game time; x and y in content units from the content area's top-left corner.
// Taps are never scripted: the engine makes them from touches.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"

namespace grimtrail {

struct ScriptEvent {
    enum class Type { touch, key, suspend, resume };
    double t = 0;
    Type type = Type::touch;
    TouchPhase phase = TouchPhase::began;
    double x = 0, y = 0;
    std::string keyName, keyPhase;
};

struct InputScript {
    std::vector<ScriptEvent> events;  // sorted by t, stable
    std::vector<std::string> errors;  // one line per refused line, with its number
};

// The latest game time a script (or a run) may name: about eleven days. Anything later is a
// mistake, and a headless run waiting for it would never end.
constexpr double kMaxGameTimeMs = 1e9;
// A script is a few thousand events; a bigger file is not a script.
constexpr size_t kMaxScriptBytes = 16u << 20;

InputScript parseInputScript(const std::string& text);

// Reads and parses a script file. Only a regular file of at most kMaxScriptBytes is read, so a
// pipe or a device under the name is refused instead of blocking or filling the memory. Nothing,
// with one line saying why in `error`, when it cannot be read.
std::optional<InputScript> readInputScript(const std::string& path, std::string& error);

// Hands the events of a script to the engine as game time reaches them.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Returns the events due at or before nowMs that have not been handed out yet.
    std::vector<ScriptEvent> due(double nowMs);
    bool finished() const { return next_ >= script_.events.size(); }
    double lastEventTime() const { return script_.events.empty() ? 0 : script_.events.back().t; }

  private:
    InputScript script_;
    size_t next_ = 0;
};

}  // namespace grimtrail
