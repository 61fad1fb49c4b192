#include "game/stand-in.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "platform/display.h"
#include "platform/events.h"
#include "platform/log.h"

namespace grimtrail {

namespace standin_detail {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string integerText(long long value) {
    return std::to_string(value);
}

std::string numberText(double value) {
    // The shortest text that reads back as the same number: 3 for 3.0, 0.1 for 0.1.
    char buffer[32];
    // to_chars writes no terminating zero, so the end comes from result.ptr. The shortest form of
    // a double takes at most 24 characters, which fits the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string stringText(const std::string& value) {
    std::string text = "\"";
    text += value;
    text += '"';
    return text;
}

std::string pointText(const Point& value) {
    std::string text = "(";
    text += numberText(value.x);
    text += ", ";
    text += numberText(value.y);
    text += ')';
    return text;
}

std::string colorText(const Color& value) {
    std::string text = "{";
    for (const double c : {value.r, value.g, value.b, value.a}) {
        // A size above 1 means something follows the brace, so the first number gets no comma: {1,
        // 0.5, 0, 1}.
        if (text.size() > 1) text += ", ";
        text += numberText(c);
    }
    text += '}';
    return text;
}

std::string jsonText(const nlohmann::json& value) {
    // A text that is not UTF-8 must not stop the game for the sake of a record.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string touchText(const TouchEvent& value) {
    std::string text = "touch ";
    text += phaseName(value.phase);
    text += ' ';
    text += pointText(Point{value.x, value.y});
    return text;
}

std::string tapText(const TapEvent& value) {
    std::string text = "tap ";
    text += std::to_string(value.numTaps);
    text += ' ';
    text += pointText(Point{value.x, value.y});
    return text;
}

std::string objectText(const DisplayObject* value) {
    if (!value) return "nothing";
    if (!value->name.empty()) return value->name;
    return value->isGroup() ? "group" : "object";
}

std::string standInName(const StandIn& value) {
    return value.singletonName();
}

}  // namespace standin_detail

StandIn::StandIn(Game& game, std::string singletonName)
    : game_(game), singletonName_(std::move(singletonName)) {}

std::vector<std::string> StandIn::calls() const {
    return {calls_.begin(), calls_.end()};
}

long long StandIn::callCount(const std::string& name) const {
    const auto it = counts_.find(name);
    // Uses find because [] would insert a zero entry and is not allowed in a const method.
    return it == counts_.end() ? 0 : it->second;
}

void StandIn::clearCalls() {
    // announced_ is kept, so an operation already logged is not logged again after a clear.
    calls_.clear();
    counts_.clear();
    totalCalls_ = 0;
}

void StandIn::store(const std::string& name, std::string text) {
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // operation.
    if (announced_.insert(name).second) {
        game_.log.line("stand-in: " + singletonName_ + "." + name + " called");
    }
    ++counts_[name];
    ++totalCalls_;
    calls_.push_back(std::move(text));
    // Call 1025 pushes out the oldest text, while counts_ and totalCalls_ still include it.
    if (calls_.size() > kKeptCalls) calls_.pop_front();
}

}  // namespace grimtrail
