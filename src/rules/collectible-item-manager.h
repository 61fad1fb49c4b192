// The collecting objectives (`collectibleItemManager`): bones of the five kinds in
// "Bone Collector", flasks of any colour in "Time Attack". It keeps what each level asks for and
// what has been collected; the level manager decides what counts and when the level is done.
#pragma once
#include <array>
#include <optional>

namespace grimtrail {

class CollectibleItemManager {
  public:
    // The bone kinds are the plain piece values; the any-colour flask has a value of its own.
    int item1Value = 1, item2Value = 2, item3Value = 3, item4Value = 4, item5Value = 5;
    int itemAnyValue = 8;
    bool anyItem = false;
    // The level's move allowance: computed, saved and restored with the level, consumed by no
    // rule of the game.
    int steps = 0;

    void init(bool anyColourItem);
    // All collected and required quantities and the steps back to 0.
    void reset();
    void prepareForLevel(int level);
    int getSteps() const;
    // An absent value gives 100 steps.
    void setSteps(std::optional<int> value);

    // Every value outside the bone kinds 1 to 5 stands for the any-colour item here and below.
    int getRequiredItemQtyForLevel(int value, int level) const;
    void setRequiredItemQty(int value, int quantity);
    int getRequiredItemQty(int value) const { return required_[slot(value)]; }
    void setItemQty(int value, int quantity);
    int getItemQty(int value) const { return collected_[slot(value)]; }
    void collectedItem(int value, int count);
    // What is still to collect, never below 0.
    int getRemainedItem(int value) const;
    bool hasRemainedItems() const;

    int getItemAnyValue() const { return itemAnyValue; }
    bool isItem1Value(int value) const { return value == item1Value; }
    bool isItem2Value(int value) const { return value == item2Value; }
    bool isItem3Value(int value) const { return value == item3Value; }
    bool isItem4Value(int value) const { return value == item4Value; }
    bool isItem5Value(int value) const { return value == item5Value; }
    bool isItemAnyValue(int value) const { return value == itemAnyValue; }

    // The share of the flasks collected, as a whole percentage; it sets the flask requirement
    // to the level's again first.
    int getItemAnyProgress();
    // "Bone Collector": 110 + 10 × level seconds.
    static int getTimeLimitForLevel(int level) { return 110 + 10 * level; }

  private:
    // Slot 0 is the any-colour item, slots 1 to 5 the bone kinds.
    static int slot(int value) { return value >= 1 && value <= 5 ? value : 0; }

    std::array<int, 6> collected_{};
    std::array<int, 6> required_{};
};

}  // namespace grimtrail
