/*
 * Checks KIVList, a list whose positions count from 1, with both shared handles and plain ints.
 * The two kinds differ in how they say "nothing": a handle list answers with a null pointer, an
 * int list with an empty optional. Absent elements are kept out on every way in that is tried
 * here, so a null answer from a handle list means that no element was found. The later tests cover
 * changes made to the list while iterate() is walking it, and shuffling from a seeded game.
 */
#include "kiv/kiv-list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test-game.h"

namespace grimtrail {
namespace {

struct Thing {
    int id;
};
using ThingPtr = std::shared_ptr<Thing>;

// Reads the contents through t->id, which relies on the list never holding a null handle.
std::vector<int> ids(const KIVList<ThingPtr>& list) {
    std::vector<int> out;
    for (const auto& t : list.toVector()) out.push_back(t->id);
    return out;
}

TEST(kivList, EmptyListGivesNothingAndStaysEmpty) {
    KIVList<ThingPtr> handles;
    EXPECT_EQ(handles.pop(), nullptr);
    EXPECT_EQ(handles.popFirst(), nullptr);
    EXPECT_EQ(handles.getLast(), nullptr);
    EXPECT_EQ(handles.objectAtIndex(1), nullptr);
    EXPECT_EQ(handles.length(), 0);

    KIVList<int> values;
    EXPECT_EQ(values.pop(), std::nullopt);
    EXPECT_EQ(values.popFirst(), std::nullopt);
    EXPECT_EQ(values.getLast(), std::nullopt);
    EXPECT_EQ(values.length(), 0);
}

TEST(kivList, PositionsCountFromOneAndOutsidePositionsFindNothing) {
    KIVList<int> list{10, 20, 30};
    EXPECT_EQ(list.objectAtIndex(1), 10);
    EXPECT_EQ(list.objectAtIndex(3), 30);
    // The nearest positions outside 1 to 3, and a negative one. Removing at such a position must
    // leave the list as it was.
    for (int outside : {0, -1, 4}) {
        EXPECT_EQ(list.objectAtIndex(outside), std::nullopt) << outside;
        list.removeObjectAtIndex(outside);
        EXPECT_EQ(list.length(), 3) << outside;
    }
    EXPECT_EQ(list.indexOf(20), 2);
    // 0 can mean "not found" because no element ever has that position.
    EXPECT_EQ(list.indexOf(99), 0);
    list.remove(99);
    EXPECT_EQ(list.length(), 3);

    // The elements behind the removed one move up, so 20 goes from position 2 to position 1.
    list.removeObjectAtIndex(1);
    EXPECT_EQ(list.objectAtIndex(1), 20);
    EXPECT_EQ(list.popFirst(), 20);
    EXPECT_EQ(list.getLast(), 30);
    EXPECT_EQ(list.pop(), 30);
    EXPECT_EQ(list.length(), 0);
}

TEST(kivList, AbsentValuesNeverEnter) {
    auto a = std::make_shared<Thing>(Thing{1});
    auto b = std::make_shared<Thing>(Thing{2});

    KIVList<ThingPtr> made{a, nullptr, b};  // construction stops at the first absent value
    EXPECT_EQ(ids(made), std::vector<int>{1});

    KIVList<ThingPtr> list;
    list.add(nullptr);
    list.push(nullptr);
    EXPECT_EQ(list.length(), 0);

    std::vector<ThingPtr> table{b, a, nullptr, b};
    // Loading stops at the first absent entry: b and a get in, and the b behind the null does not.
    list.loadFromTable(table);
    EXPECT_EQ(ids(list), (std::vector<int>{2, 1}));
    // The cast selects the overload that takes a pointer. A null table adds nothing and leaves the
    // two elements in place.
    list.loadFromTable(static_cast<const std::vector<ThingPtr>*>(nullptr));
    EXPECT_EQ(list.length(), 2);

    KIVList<int> values;
    values.add(std::optional<int>{});
    values.add(std::optional<int>{0});  // 0 is a value, not nothing
    // Loading appends, so the 0 stays in front. 4 enters, the absent entry ends the load, and 5 is
    // never reached.
    values.loadFromTable(std::vector<std::optional<int>>{4, std::nullopt, 5});
    EXPECT_EQ(values.toVector(), (std::vector<int>{0, 4}));
}

TEST(kivList, HandlesAreComparedByIdentityAndRemoveTakesTheFirstOccurrence) {
    auto a = std::make_shared<Thing>(Thing{7});
    auto twin = std::make_shared<Thing>(Thing{7});  // same contents, another object
    auto b = std::make_shared<Thing>(Thing{8});
    KIVList<ThingPtr> list{a, b, a};

    EXPECT_EQ(list.indexOf(twin), 0);
    EXPECT_EQ(list.indexOf(a), 1);
    list.remove(twin);
    EXPECT_EQ(list.length(), 3);

    // Only the first of the two a entries goes, leaving b and then the second a.
    list.remove(a);
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(list.objectAtIndex(1), b);
    EXPECT_EQ(list.objectAtIndex(2), a);
    // The list only referred to it: the object lives on with its owner.
    EXPECT_EQ(a.use_count(), 2);
    list.clear();
    EXPECT_EQ(a.use_count(), 1);
}

TEST(kivList, IterateReadsTheListLive) {
    KIVList<int> list{1, 2, 3, 4, 5};
    std::vector<std::pair<int, int>> seen;
    list.iterate([&](int i, const int& v) {
        seen.emplace_back(i, v);
        if (v == 2) list.removeObjectAtIndex(i);  // 3 moves into position 2 and is skipped
        if (v == 5) list.add(6);                  // appended during the loop: visited
    });
    // After 2 is removed the list is 1, 3, 4, 5, so position 3 gives 4 and position 4 gives 5. The
    // 6 added there becomes position 5, within reach because the length is read again at each
    // step.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}}));
    EXPECT_EQ(list.toVector(), (std::vector<int>{1, 3, 4, 5, 6}));
}

TEST(kivList, IterateHandsOutElementsThatSurviveTheirRemoval) {
    // The list holds the only references to these objects, so clear() inside the visitor would
    // destroy the one being visited if iterate() did not keep a handle of its own.
    KIVList<ThingPtr> list{std::make_shared<Thing>(Thing{1}), std::make_shared<Thing>(Thing{2})};
    std::vector<int> seen;
    list.iterate([&](int, const ThingPtr& t) {
        list.clear();
        seen.push_back(t->id);  // still valid: the visitor holds its own reference
    });
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(kivList, IterateStopsWhenTheVisitorSaysSo) {
    KIVList<int> list{1, 2, 3};
    int visits = 0;
    // A visitor may return a bool, and false ends the walk. 1 < 2 goes on, 2 < 2 stops, so 3 is
    // never visited. Visitors that return nothing, as above, see the whole list.
    list.iterate([&](int, const int& v) {
        ++visits;
        return v < 2;
    });
    EXPECT_EQ(visits, 2);
}

TEST(kivList, ShuffleKeepsTheElementsAndFollowsTheSeed) {
    auto order = [](uint64_t seed) {
        // Each call builds its own game, so the random numbers start afresh from the seed and
        // equal seeds must give equal orders.
        testing::TestGame t(seed);
        KIVList<int> list{1, 2, 3, 4, 5, 6, 7, 8};
        list.shuffle(*t.game->utils);
        return list.toVector();
    };
    std::vector<int> first = order(42);
    EXPECT_EQ(first, order(42));
    // Sorting the shuffled list must give back 1 to 8, which shows that nothing was lost or
    // doubled.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace grimtrail
