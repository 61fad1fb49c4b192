// The player's items (`inventory`), kept in "inventory-data" as {items = {[id text] = record}}.
// An item record has `id`, `quantity` and, when made by createItem, `title`.
#pragma once
#include <nlohmann/json.hpp>

namespace grimtrail {

class GameSave;
class Log;

constexpr int ITEM_ID_ZEUS_THUNDER = 1;

class Inventory {
  public:
    // The items live in the save files and their faults go to the log; nothing else is used.
    Inventory(GameSave& data, Log& log) : data_(data), log_(log) {}

    // Loads the items; empty when the file or its `items` field is missing.
    void init();
    // Saves {items = ...}.
    void save();
    // The stored record of an id, or nullptr. The caller may change its quantity, then save().
    nlohmann::json* getItem(int id);
    // Stores {id, quantity} of the record, or adds its quantity to the stored one; then saves.
    // A record without a whole-number id or quantity is refused with a log line.
    void addItem(const nlohmann::json& item);
    // A new, unstored record with quantity 0 ("Thunder Bolt" for the thunder bolt).
    nlohmann::json createItem(int id) const;

  private:
    GameSave& data_;
    Log& log_;
    nlohmann::json items_ = nlohmann::json::object();
};

}  // namespace grimtrail
