#include "rules/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "board/board-art.h"
#include "platform/display.h"
#include "platform/engine.h"

namespace grimtrail {

namespace {
constexpr double HAND_START_ROTATION = -180;
constexpr double BEZEL_OFFSET = 1;
constexpr double SECTOR_OUTLINE = 1.5;
constexpr Color EDGE_ON_LIGHT{0.08, 0.05, 0.1, 1};
constexpr Color EDGE_ON_DARK{0.97, 0.95, 0.88, 1};

}  // namespace

Color Clock::sectorEdgeColor(Color face, Color) {
    // Where the two luminances of the dark and the light edge against the face meet.
    return relativeLuminance(face) > 0.18 ? EDGE_ON_LIGHT : EDGE_ON_DARK;
}

void Clock::init(const std::shared_ptr<GroupObject>& parent, double centreX, double centreY,
                 std::shared_ptr<DisplayObject> background, std::shared_ptr<DisplayObject> rim,
                 std::shared_ptr<DisplayObject> clockHand, Color fill, double shownTime,
                 double shownMaxTime) {
    // A second init replaces the face rather than leaving the first one behind.
    destroy();
    parentGroup = parent;
    x = centreX, y = centreY;
    fillColor = fill;
    faceColor = art_.getGlobalBlendColor();
    time = shownTime, maxTime = shownMaxTime;
    bg = std::move(background);
    bezel = std::move(rim);
    hand = std::move(clockHand);
    if (!parentGroup) return;
    Engine& engine = engine_;
    arcGroup = engine.newGroup();

    double size = 0;
    if (bg) {
        size = bg->width();
    } else if (bezel) {
        size = bezel->width();
    }
    radius = size * RADIUS_SHARE / 2;
    if (bg) {
        bg->x = x, bg->y = y;
        parentGroup->insert(bg);
    } else {
        auto disc = engine.newCircle(parentGroup.get(), x, y, radius);
        disc->fill = art_.getGlobalBlendColor();
        bg = disc;
    }
    parentGroup->insert(arcGroup);
    if (hand) {
        hand->x = x, hand->y = y;
        hand->rotation = HAND_START_ROTATION;
        parentGroup->insert(hand);
    }
    if (bezel) {
        bezel->x = x + BEZEL_OFFSET, bezel->y = y + BEZEL_OFFSET;
        parentGroup->insert(bezel);
    }
}

void Clock::setTime(double elapsed, double limit) {
    time = elapsed, maxTime = limit;
    // Without a limit there is no share of it to show; the face stays at its start.
    const double share = limit > 0 ? elapsed / limit : 0;
    fillAngle(std::clamp(share * 360, 1.0, 360.0));
}

void Clock::fillAngle(double angle) {
    if (arc) arc->removeSelf();
    arc.reset();
    if (angle != 0 && arcGroup) {
        // The centre, then one point on the rim per whole degree from twelve o'clock on; y grows
        // downwards, so growing angles run clockwise on screen.
        std::vector<Point> points{{0, 0}};
        for (int i = 0; i <= angle; ++i) {
            const double rad = (-90 + i) * std::numbers::pi / 180;
            points.push_back({radius * std::cos(rad), radius * std::sin(rad)});
        }
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (const auto& p : points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // A polygon is placed by the centre of its bounding box; shift it so that the sector's
        // own centre point lands on the clock's centre.
        arc = engine_.newPolygon(arcGroup.get(), x + (x0 + x1) / 2, y + (y0 + y1) / 2,
                                 std::move(points));
        arc->fill = fillColor;
        arc->strokeWidth = SECTOR_OUTLINE;
        arc->stroke = sectorEdgeColor(faceColor, fillColor);
    }
    if (hand) hand->rotation = angle + HAND_START_ROTATION;
}

void Clock::destroy() {
    for (DisplayObject* object :
         {static_cast<DisplayObject*>(arc.get()), static_cast<DisplayObject*>(arcGroup.get()),
          bg.get(), hand.get(), bezel.get()}) {
        if (object) object->removeSelf();
    }
    arc.reset();
    arcGroup.reset();
    bg.reset();
    hand.reset();
    bezel.reset();
}

}  // namespace grimtrail
