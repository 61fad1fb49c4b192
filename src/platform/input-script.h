// Timed input from a JSON-lines file, one event a line, for scripted and headless runs:
//   {"t":1200,"type":"touch","phase":"began","x":120,"y":300}
//   {"t":1500,"type":"key","keyName":"back","phase":"up"}
//   {"t":1800,"type":"suspend"}   {"t":2500,"type":"resume"}
// t is in ms of game time; x and y in content units from the content area's top-left corner.
// Taps are never scripted: the engine makes them from touches.
#pragma once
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

InputScript parseInputScript(const std::string& text);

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
