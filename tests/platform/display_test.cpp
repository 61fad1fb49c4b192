/*
 * Covers the display tree's object count and group transforms, the splitting of polygons into
 * triangles, and the reading and playback of input scripts. The tree test builds and removes
 * objects in one engine while a second engine's count must stay as it was. The polygon test adds
 * up triangle areas, and the script test parses a mixed text and then asks a player for the events
 * due.
 */
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/input-script.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

TEST(DisplayTree, RemovedObjectsAreFreedAndGroupsApplyTheirTransform) {
    TestEngine other;  // its objects are its own count
    const auto before = other.engine->liveDisplayObjects();
    {
        TestEngine t;
        auto& e = *t.engine;
        EXPECT_EQ(e.liveDisplayObjects(), 4);  // the stage's root and its three layers
        auto g = e.newGroup(e.stage().root().get());
        g->x = 100;
        g->y = 50;
        g->xScale = g->yScale = 2;
        auto r = e.newRect(g.get(), 10, 10, 20, 10);
        const Rect b = r->contentBounds();
        // The rectangle is centred on (10, 10), so its local corner is (0, 5). Doubled and moved
        // by (100, 50), that becomes (100, 60), with a width of 40.
        EXPECT_DOUBLE_EQ(b.x, 100 + 2 * (10 - 10));
        EXPECT_DOUBLE_EQ(b.y, 50 + 2 * (10 - 5));
        EXPECT_DOUBLE_EQ(b.w, 40);
        // A subtree built apart is counted when it enters the tree.
        auto loose = e.newGroup();
        e.newRect(loose.get(), 0, 0, 1, 1);
        EXPECT_EQ(e.liveDisplayObjects(), 6);
        g->insert(loose);
        EXPECT_EQ(e.liveDisplayObjects(), 8);
        // This drops only the test's own handle; g still holds the subtree.
        loose.reset();
        g->removeSelf();
        EXPECT_TRUE(r->isRemoved());           // children go for good with their group
        EXPECT_EQ(e.liveDisplayObjects(), 8);  // removed, but still held here
        g.reset();
        r.reset();
        EXPECT_EQ(e.liveDisplayObjects(), 4);
        EXPECT_EQ(other.engine->liveDisplayObjects(), before);
    }
}

TEST(Polygons, ConcaveOutlinesTriangulateToTheirArea) {
    // An L shape and an arrow: the triangles must cover exactly the outline's area.
    const std::vector<std::vector<Point>> shapes = {
        {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}},
        {{0, 10}, {20, 10}, {20, 0}, {40, 20}, {20, 40}, {20, 30}, {0, 30}},
    };
    // The L is two strips, 300 + 200 = 500; the arrow is a square shaft and a triangular head, 400
    // + 400 = 800.
    const double areas[] = {30 * 10 + 10 * 20, 20 * 20 + 0.5 * 40 * 20};
    for (size_t s = 0; s < shapes.size(); ++s) {
        const auto tri = triangulatePolygon(shapes[s]);
        // A polygon of n corners splits into n - 2 triangles of three indices each: 12 for the L,
        // 15 for the arrow.
        ASSERT_EQ(tri.size(), (shapes[s].size() - 2) * 3);
        double area = 0;
        for (size_t i = 0; i < tri.size(); i += 3) {
            const Point a = shapes[s][tri[i]], b = shapes[s][tri[i + 1]], c = shapes[s][tri[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
        EXPECT_NEAR(area, areas[s], 1e-9) << "shape " << s;
    }
}

TEST(InputScript, ParsesEventsAndRefusesBadLinesOneByOne) {
    const std::string text =
        "{\"t\":1200,\"type\":\"touch\",\"phase\":\"began\",\"x\":120,\"y\":300}\n"
        "\n"
        "not json\n"
        "{\"t\":100,\"type\":\"key\",\"keyName\":\"back\",\"phase\":\"up\"}\n"
        "{\"t\":-5,\"type\":\"suspend\"}\n"
        "{\"t\":50,\"type\":\"touch\",\"phase\":\"sideways\",\"x\":1,\"y\":1}\n"
        "{\"t\":1300,\"type\":\"resume\"}\r\n";
    auto s = parseInputScript(text);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].type, ScriptEvent::Type::key);  // sorted by time
    EXPECT_EQ(s.events[1].x, 120);
    EXPECT_EQ(s.events[2].type, ScriptEvent::Type::resume);
    ASSERT_EQ(s.errors.size(), 3u);
    EXPECT_NE(s.errors[0].find("line 3"), std::string::npos);
    EXPECT_NE(s.errors[2].find("sideways"), std::string::npos);
    ScriptPlayer p(s);
    // The limit is inclusive: the events at 100 and 1200 are both handed out, and only once.
    EXPECT_EQ(p.due(1200).size(), 2u);
    EXPECT_EQ(p.due(1200).size(), 0u);
    EXPECT_EQ(p.due(5000).size(), 1u);
    EXPECT_TRUE(p.finished());
}
