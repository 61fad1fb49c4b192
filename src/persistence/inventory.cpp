/*
 * Keeps item records in memory, keyed by the decimal text of their id. init() has to come before
 * the first save, which would otherwise write an empty table over the stored items. addItem saves
 * by itself, while a change through getItem's pointer waits for save().
 */
#include "persistence/inventory.h"

#include <string>

#include "persistence/checked-field.h"
#include "persistence/game-save.h"
#include "persistence/table-checks.h"
#include "platform/log.h"

namespace grimtrail {

void Inventory::init() {
    // Emptied first, so that each early return below leaves no items from an earlier load.
    items_ = nlohmann::json::object();
    auto record = data_.loadInventory();
    if (!record) return;
    auto it = record->find("items");
    if (it == record->end()) return;
    if (!it->is_object()) {
        log_.line("ERROR: inventory-data has no item table; starting with no items");
        return;
    }
    items_ = *it;
}

void Inventory::save() {
    data_.saveInventory({{"items", items_}});
}

// The pointer leads into items_, so a later init() leaves it dangling.
nlohmann::json* Inventory::getItem(int id) {
    auto it = items_.find(std::to_string(id));
    return it == items_.end() ? nullptr : &*it;
}

// Only id and quantity are stored, so a title from createItem is dropped. With 3 stored under "1",
// adding id 1 with quantity 2 gives 5.
void Inventory::addItem(const nlohmann::json& item) {
    const auto id = item.find("id");
    const auto quantity = item.find("quantity");
    if (!item.is_object() || id == item.end() || !id->is_number_integer() ||
        quantity == item.end() || !quantity->is_number_integer()) {
        // The replace handler keeps dump from throwing on invalid UTF-8.
        log_.line("ERROR: addItem needs an item with a whole-number id and quantity: " +
                  item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    const int64_t add = quantity->get<int64_t>();
    const std::string key = std::to_string(id->get<int64_t>());
    auto stored = items_.find(key);
    if (stored == items_.end()) {
        items_[key] = {{"id", *id}, {"quantity", saturatingAdd(0, add, 0, kMaxSavedCount)}};
    } else if (stored->is_object() && stored->contains("quantity") &&
               (*stored)["quantity"].is_number()) {
        // A count from the file may already stand at the end of its range.
        auto& q = (*stored)["quantity"];
        FieldReport report(log_, "inventory");
        q = saturatingAdd(
            readInt(*stored, "quantity", 0, 0, kMaxSavedCount, report, OutOfRange::clamp), add, 0,
            kMaxSavedCount);
    } else {
        // The stored value is no object, or its quantity is missing or not a number; the record is
        // replaced whole, other fields included.
        log_.line("ERROR: inventory item " + key + " had no quantity; set to " +
                  std::to_string(add));
        *stored = {{"id", *id}, {"quantity", add}};
    }
    save();
}

nlohmann::json Inventory::createItem(int id) const {
    nlohmann::json item = {{"id", id}, {"quantity", 0}};
    if (id == ITEM_ID_ZEUS_THUNDER) item["title"] = "Thunder Bolt";
    return item;
}

}  // namespace grimtrail
