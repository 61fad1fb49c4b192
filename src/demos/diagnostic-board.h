// A scene for checking the board's geometry by eye: the 49 cells as hexagon outlines at their
// positions, and the cell under the finger filled, found the way the game finds it (touch-area
// limits, getPieceIndex, isValidPieceIndex).
#pragma once
#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/stage.h"

namespace grimtrail {

class Game;

class DiagnosticBoardScene : public Scene {
  public:
    static constexpr const char* kName = "diagnostic-board";
    static constexpr Color kCellFill{0.22, 0.16, 0.36, 1};
    static constexpr Color kSelectedFill{1.0, 0.55, 0.1, 1};
    explicit DiagnosticBoardScene(Game& game) : game_(game) {}

    void create(const SceneParams& params) override;
    void destroy() override;

    // The cell the last touch was over, or (-1, -1).
    int selectedRow() const { return selRow_; }
    int selectedCol() const { return selCol_; }
    bool touch(double contentX, double contentY);

  private:
    Game& game_;
    std::vector<std::shared_ptr<PolygonObject>> cells_;
    std::shared_ptr<TextObject> label_;
    int listener_ = 0;
    int selRow_ = -1, selCol_ = -1;
};

}  // namespace grimtrail
