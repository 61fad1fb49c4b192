// The HUD's clock face (`Clock`, one per game scene): a disc on which a pie sector grows
// clockwise from twelve o'clock with the share of the level's time that has passed, a hand on
// the sector's edge and a bezel on top.
#pragma once
#include <memory>

#include "platform/geometry.h"

namespace grimtrail {

class BoardArt;
class Engine;
class GroupObject;
class DisplayObject;
class PolygonObject;

class Clock {
  public:
    // The sector's rim as a share of the face's width.
    static constexpr double RADIUS_SHARE = 0.78;
    // The sector's outline. Some colour sets give the sector the face's own shade (a khaki
    // sector on a yellow face): the outline then draws the sector's edge, dark on a light face
    // and light on a dark one.
    static Color sectorEdgeColor(Color face, Color sector);

    // The face takes its day colour from the board's art and draws with the engine.
    Clock(Engine& engine, BoardArt& art) : engine_(engine), art_(art) {}
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    std::shared_ptr<GroupObject> parentGroup;
    double x = 0, y = 0;
    double time = 0, maxTime = 0;
    Color fillColor{1, 1, 1, 1};
    // The face the sector lies on: the day colour of the disc the clock draws.
    Color faceColor{0, 0, 0, 1};
    double radius = 0;
    std::shared_ptr<DisplayObject> bg, bezel, hand;
    std::shared_ptr<GroupObject> arcGroup;
    std::shared_ptr<PolygonObject> arc;

    // Places the face into `parent` in drawing order: background, sector layer, hand, bezel.
    // Without a background image a disc in the day's blend colour stands in for it, sized by
    // the bezel. The images are the caller's, already made; the clock only places them.
    void init(const std::shared_ptr<GroupObject>& parent, double centreX, double centreY,
              std::shared_ptr<DisplayObject> background, std::shared_ptr<DisplayObject> rim,
              std::shared_ptr<DisplayObject> clockHand, Color fill, double shownTime,
              double shownMaxTime);
    // Shows `elapsed` of `limit` as a sector of at least 1° and at most a full disc.
    void setTime(double elapsed, double limit);
    // Replaces the sector by one of `angle` whole degrees and turns the hand to its edge.
    void fillAngle(double angle);
    void destroy();

  private:
    Engine& engine_;
    BoardArt& art_;
};

}  // namespace grimtrail
