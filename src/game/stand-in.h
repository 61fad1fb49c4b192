// The base of the modules that are not built yet: each such module exists as a class of its own
// name with the interface it will have, which records every call with its arguments, answers
// neutrally and logs one line the first time each of its operations is called, so that a stand-in
// at work is visible in the log. The module that is built replaces its stand-in.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/geometry.h"

namespace grimtrail {

class Game;
class DisplayObject;
struct TouchEvent;
struct TapEvent;

class StandIn;

namespace standin_detail {

std::string boolText(bool value);
std::string integerText(long long value);
std::string numberText(double value);
std::string stringText(const std::string& value);
std::string pointText(const Point& value);
std::string colorText(const Color& value);
std::string jsonText(const nlohmann::json& value);
std::string touchText(const TouchEvent& value);
std::string tapText(const TapEvent& value);
std::string objectText(const DisplayObject* value);
std::string standInName(const StandIn& value);

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
inline constexpr bool kUnknown = false;

}  // namespace standin_detail

// How an argument reads in a recorded call: true, 3, 0.5, "text", (x, y), {r, g, b, a}, JSON,
// nothing for an absent value, [a, b] for a list, a stand-in by its singleton name. A module
// whose operations take a record of its own declares a non-template `standInText` for it.
//
// One template that dispatches by type, rather than an overload set: nlohmann::json converts
// implicitly to nearly anything, which makes overload resolution among many types fail.
template <class T>
std::string standInText(const T& value) {
    namespace d = standin_detail;
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return d::jsonText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return d::boolText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return d::integerText(static_cast<long long>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return d::numberText(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return d::stringText(value);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>) {
        return d::stringText(value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? d::stringText(value) : std::string("nothing");
    } else if constexpr (std::is_same_v<T, Point>) {
        return d::pointText(value);
    } else if constexpr (std::is_same_v<T, Color>) {
        return d::colorText(value);
    } else if constexpr (std::is_same_v<T, TouchEvent>) {
        return d::touchText(value);
    } else if constexpr (std::is_same_v<T, TapEvent>) {
        return d::tapText(value);
    } else if constexpr (std::is_same_v<T, std::function<void()>>) {
        return value ? "function" : "nothing";
    } else if constexpr (d::IsSharedPtr<T>::value) {
        return d::objectText(value.get());
    } else if constexpr (d::IsOptional<T>::value) {
        return value ? standInText(*value) : std::string("nothing");
    } else if constexpr (d::IsVector<T>::value) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) text += ", ";
            text += standInText(value[i]);
        }
        text += "]";
        return text;
    } else if constexpr (std::is_base_of_v<StandIn, T>) {
        return d::standInName(value);
    } else {
        static_assert(d::kUnknown<T>, "declare a standInText for this argument type");
        return {};
    }
}

class StandIn {
  public:
    // A long run makes millions of calls, so only the latest kKeptCalls are kept as text.
    static constexpr size_t kKeptCalls = 1024;

    // The latest calls (at most kKeptCalls), oldest first, as text such as
    // `updateArcadeTileCounter(3)`.
    std::vector<std::string> calls() const;
    // How often the operation of that name has been called, kept or not.
    long long callCount(const std::string& name) const;
    // All calls since the start or the last clearCalls.
    long long totalCalls() const { return totalCalls_; }
    void clearCalls();
    const std::string& singletonName() const { return singletonName_; }

  protected:
    // `singletonName` is the name the game knows the module by, e.g. "effectGenerator".
    StandIn(Game& game, std::string singletonName);
    ~StandIn() = default;
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    template <class... Args>
    void record(const char* name, const Args&... args) {
        std::string text = name;
        text += '(';
        bool first = true;
        ((text += first ? "" : ", ", text += standInText(args), first = false), ...);
        text += ')';
        store(name, std::move(text));
    }

    Game& game_;

  private:
    void store(const std::string& name, std::string text);

    std::string singletonName_;
    std::deque<std::string> calls_;
    std::map<std::string, long long> counts_;
    long long totalCalls_ = 0;
    std::set<std::string> announced_;
};

}  // namespace grimtrail
