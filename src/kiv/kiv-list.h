// The ordered list the game keeps its runs of things in (`KIVList`): the selected path, pieces
// waiting to spawn, open dialogs, the registry of delayed calls.
//
// Positions count from 1 to length(). The list never holds an absent value: for handle types
// (shared_ptr, raw pointers, std::function) an empty handle is absent and adding it changes
// nothing; plain values are never absent, and the operations that may find nothing return
// std::optional for them. The list holds references in the handle case: removing an element
// neither copies nor destroys the object. Elements are the same when they compare equal, which
// for handles means the same object.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "common/utils.h"

namespace grimtrail {

template <typename T>
struct KIVListHandle : std::is_pointer<T> {};
template <typename U>
struct KIVListHandle<std::shared_ptr<U>> : std::true_type {};
template <typename R, typename... A>
struct KIVListHandle<std::function<R(A...)>> : std::true_type {};

template <typename T>
class KIVList {
  public:
    static constexpr bool holdsHandles = KIVListHandle<T>::value;
    // What a look-up gives: the handle itself (empty for nothing), or an optional value.
    using Result = std::conditional_t<holdsHandles, T, std::optional<T>>;

    KIVList() = default;
    // Takes the values in order, stopping at the first absent one.
    KIVList(std::initializer_list<T> values) { loadFromTable(values); }

    int length() const { return static_cast<int>(items_.size()); }

    void add(const T& value) {
        if (isAbsent(value)) return;
        items_.push_back(value);
    }
    void add(const std::optional<T>& value) requires(!holdsHandles) {
        if (value) items_.push_back(*value);
    }
    void push(const T& value) { add(value); }

    Result pop() {
        if (items_.empty()) return Result{};
        Result last = items_.back();
        items_.pop_back();
        return last;
    }
    Result popFirst() {
        if (items_.empty()) return Result{};
        Result first = items_.front();
        items_.erase(items_.begin());
        return first;
    }
    Result getLast() const {
        if (items_.empty()) return Result{};
        return items_.back();
    }
    Result objectAtIndex(int index) const {
        if (index < 1 || index > length()) return Result{};
        return items_[static_cast<size_t>(index - 1)];
    }

    // Position of the first element that is the same as `value`; 0 when there is none.
    int indexOf(const T& value) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == value) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    // Removes the first occurrence only.
    void remove(const T& value) { removeObjectAtIndex(indexOf(value)); }
    void removeObjectAtIndex(int index) {
        if (index < 1 || index > length()) return;
        items_.erase(items_.begin() + (index - 1));
    }
    void clear() { items_.clear(); }

    void shuffle(Utils& utils) { utils.shuffleArray(items_); }

    // Appends the values in order, stopping at the first absent one (element type T or, for
    // plain values, std::optional<T>).
    template <typename Range>
    void loadFromTable(const Range& values) {
        for (const auto& v : values) {
            if (isAbsentEntry(v)) return;
            add(v);
        }
    }
    // An absent sequence changes nothing.
    template <typename Range>
    void loadFromTable(const Range* values) {
        if (values) loadFromTable(*values);
    }
    void loadFromTable(std::initializer_list<T> values) {
        for (const auto& v : values) {
            if (isAbsent(v)) return;
            add(v);
        }
    }

    // Visits positions 1, 2, ... with their elements, reading the list live: each step looks
    // the position up afresh and the loop ends at the first position that holds nothing. So
    // removing the current element skips the one that moves into its place, and elements
    // appended during the loop are visited. The visitor gets a copy of the element, which
    // stays valid whatever the visitor does to the list. A visitor that returns bool stops the
    // loop by returning false.
    template <typename F>
    void iterate(F&& visit) const {
        for (int i = 1; i <= length(); ++i) {
            T element = items_[static_cast<size_t>(i - 1)];
            if constexpr (std::is_same_v<std::invoke_result_t<F&, int, const T&>, bool>) {
                if (!visit(i, static_cast<const T&>(element))) return;
            } else {
                visit(i, static_cast<const T&>(element));
            }
        }
    }

    // The elements in order, read-only, for code that wants a plain sequence.
    const std::vector<T>& toVector() const { return items_; }

  private:
    static bool isAbsent(const T& value) {
        if constexpr (holdsHandles) {
            return value == nullptr;
        } else {
            return false;
        }
    }
    template <typename V>
    static bool isAbsentEntry(const V& value) {
        if constexpr (std::is_same_v<V, std::optional<T>>) {
            return !value.has_value();
        } else {
            return isAbsent(value);
        }
    }

    std::vector<T> items_;
};

}  // namespace grimtrail
