// The scripted first-game tutorial (`tutorial`): draws its four steps over the board and answers
// the board controller's questions about which touches and paths a step accepts.
//
// Each step darkens the screen but for the cells the player may touch, puts its instruction on a
// banner along the top edge and shows an arrow or a hand. The controller decides when a step
// starts, waits and ends; the tutorial keeps no timers of its own, so nothing of it outlives
// `done` and `destroy`.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "board/board-engine-delegate.h"
#include "platform/geometry.h"
#include "rules/tutorial-guide.h"

namespace grimtrail {

class Game;
class DisplayObject;
class GroupObject;

class Tutorial : public TutorialGuide {
  public:
    static constexpr const char* FONT_FILE = "Ghostwriter.ttf";
    static constexpr double FONT_SIZE = 15;
    static constexpr double BANNER_HEIGHT = 40;
    static constexpr double DARK_ALPHA = 0.9;

    explicit Tutorial(Game& game);
    ~Tutorial();
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // `step` and `maxStep` are the guide's.
    // No step is on screen and the next start shows the next one.
    bool waiting = false;
    // From init until done; the game scene refuses to pause while it is set.
    bool isShowing = false;

    // The tutorial's own group, inside the group given to init.
    std::shared_ptr<GroupObject> tutGroup;
    // The script: the two scripted paths, then the cell where the power-up landed.
    TutorialInfo tutInfo;
    // The current step's picture (dark shapes, arrow or hand, banner), or nothing.
    std::shared_ptr<GroupObject> group;
    // The current step's arrow, or nothing.
    std::shared_ptr<DisplayObject> arrow;

    void init(const std::shared_ptr<GroupObject>& parent, const TutorialInfo& script) override;
    bool start() override;
    void nextStep();
    void showTutForCurrentStep();
    void wait() override;
    void destroy() override;
    void done() override;
    bool checkRequireCount(int length) override;
    bool isValidTouch(double x, double y) override;
    void addInfo(const std::vector<TutorialCell>& cells) override;
    void hideArrow() override;
    void displayArrow() override;

  private:
    // The cells a step's gates and pictures use: path 0 and 1 for steps 1 and 2, then the
    // power-up's cell; empty when the script lacks them.
    const std::vector<TutorialCell>& cellsOf(int entry) const;
    // The piece positions of `cells`, or nothing if any of them is not on the board.
    std::optional<std::vector<Point>> positionsOf(const std::vector<TutorialCell>& cells) const;

    void drawFirstPath(const std::vector<Point>& p);
    void drawSecondPath(const std::vector<Point>& q);
    void drawPowerUp(const Point& r);
    void drawBanner(const char* text);
    void darkPolygon(std::vector<Point> corners);
    void darkRect(double left, double top, double right, double bottom);
    void showArrow(const char* path, double w, double h, double x, double y);

    Game& game_;
};

}  // namespace grimtrail
