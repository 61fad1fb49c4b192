#include "rules/collectible-item-manager.h"

#include <algorithm>
#include <cmath>

namespace grimtrail {

namespace {
constexpr int MAX_BONES_PER_KIND = 999;
constexpr int FLASKS_PER_LEVEL = 100;
}  // namespace

void CollectibleItemManager::init(bool anyColourItem) {
    item1Value = 1, item2Value = 2, item3Value = 3, item4Value = 4, item5Value = 5;
    itemAnyValue = 8;
    anyItem = anyColourItem;
    reset();
}

void CollectibleItemManager::reset() {
    collected_.fill(0);
    required_.fill(0);
    steps = 0;
}

void CollectibleItemManager::prepareForLevel(int level) {
    // 29 + L, plus a fifth of that once for every full ten in L, rounded up. In fifths the sum is
    // exact, where adding 0.2 in floating point can land a hair above a whole number and round up
    // one step too many.
    const int base = 29 + level;
    const int fullTens = std::max(0, level / 10);
    const int fifths = base * (5 + fullTens);
    // Integer division truncates toward zero, which rounds a negative quotient up already.
    steps = fifths / 5 + (fifths % 5 > 0 ? 1 : 0);
}

int CollectibleItemManager::getSteps() const {
    return anyItem ? 1 : steps;
}

void CollectibleItemManager::setSteps(std::optional<int> value) {
    steps = value.value_or(100);
}

int CollectibleItemManager::getRequiredItemQtyForLevel(int value, int level) const {
    if (slot(value) == 0) return FLASKS_PER_LEVEL;
    // (L − 1) × 1.5 is a whole or a half number, exact in double precision.
    const int extra = static_cast<int>(std::floor((level - 1) * 1.5));
    return std::min(20 + extra, MAX_BONES_PER_KIND);
}

void CollectibleItemManager::setRequiredItemQty(int value, int quantity) {
    required_[slot(value)] = quantity;
}

void CollectibleItemManager::setItemQty(int value, int quantity) {
    collected_[slot(value)] = quantity;
}

void CollectibleItemManager::collectedItem(int value, int count) {
    collected_[slot(value)] += count;
}

int CollectibleItemManager::getRemainedItem(int value) const {
    return std::max(0, required_[slot(value)] - collected_[slot(value)]);
}

bool CollectibleItemManager::hasRemainedItems() const {
    if (anyItem) return getRemainedItem(itemAnyValue) > 0;
    for (int kind = 1; kind <= 5; ++kind)
        if (getRemainedItem(kind) > 0) return true;
    return false;
}

int CollectibleItemManager::getItemAnyProgress() {
    // The level does not matter: every level asks for the same number of flasks.
    const int required = getRequiredItemQtyForLevel(itemAnyValue, 1);
    setRequiredItemQty(itemAnyValue, required);
    const int collected = required - getRemainedItem(itemAnyValue);
    return static_cast<int>(std::floor(static_cast<double>(collected) / required * 100));
}

}  // namespace grimtrail
