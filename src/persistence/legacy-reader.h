// Reader of the earlier release's save files, which hold one table written in a scripting
// language's table notation. The text is read as data and nothing in it is ever run: only
// literal values (texts, numbers, booleans, nil and nested tables) are accepted, and anything
// else (a name used as a value, a call, an operator) is refused with a reason.
//
// Tables follow the table store's rules: a table whose keys are exactly 1 to n becomes a list;
// in any other table number keys become their decimal text ("0".."6" for the board block);
// nil values are absent. An empty table is an empty object.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace grimtrail {

// The earlier release's files are a few kilobytes; anything far larger is refused unread.
constexpr size_t kLegacyMaxBytes = 1u << 20;
constexpr int kLegacyMaxDepth = 32;

// The saved table of an earlier file's text: the first table constructor from the first
// "local function init" on (or in the whole text when that does not occur). Nothing, with a
// one-line reason in *error, when there is no table that can be read as data. When the table is
// followed by more than the closing words of the earlier files (names, parentheses and ';'),
// *trailing says where that begins; it is empty otherwise.
std::optional<nlohmann::json> readLegacyTable(std::string_view text, std::string* error = nullptr,
                                              std::string* trailing = nullptr);

}  // namespace grimtrail
