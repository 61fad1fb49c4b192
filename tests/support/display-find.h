// Finding what a screen shows in the display tree: an object by its name, a text by its words.
#pragma once
#include <memory>
#include <string>

#include "platform/display.h"

namespace grimtrail::testing {

// The first object of that name at or below `o`, shown or not.
inline DisplayObjectPtr findNamed(const DisplayObjectPtr& o, const std::string& name) {
    if (!o) return nullptr;
    if (o->name == name) return o;
    if (auto g = std::dynamic_pointer_cast<GroupObject>(o))
        for (const auto& c : g->children())
            if (auto hit = findNamed(c, name)) return hit;
    return nullptr;
}

// The first visible text object at or below `o` that reads exactly `text`.
inline std::shared_ptr<TextObject> findText(const DisplayObjectPtr& o, const std::string& text) {
    if (!o || !o->isVisible) return nullptr;
    if (auto t = std::dynamic_pointer_cast<TextObject>(o); t && t->text() == text) return t;
    if (auto g = std::dynamic_pointer_cast<GroupObject>(o))
        for (const auto& c : g->children())
            if (auto t = findText(c, text)) return t;
    return nullptr;
}

inline bool showsText(const DisplayObjectPtr& o, const std::string& text) {
    return findText(o, text) != nullptr;
}

}  // namespace grimtrail::testing
