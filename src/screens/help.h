// The help module ("scripts.help"): one page per game mode with its name, its story, its goal,
// how the head-up display shows progress and how to swipe. The same page is the mode description
// laid over the game-modes or the pause dialog (a second handler of the modal host) and the
// context help shown once per mode when it is first played (the control handler).
#pragma once
#include <memory>
#include <string>

#include "platform/display-fwd.h"
#include "screens/modal.h"

namespace grimtrail {

class Game;
class ScrollView;

class Help : public ModalHandler {
  public:
    static constexpr double VIEW_WIDTH = 310, VIEW_HEIGHT = 280;

    explicit Help(Game& game) : game_(game) {}

    void create(const ModalRequest& request, GroupObject& view) override;
    void destroy(GroupObject& view) override;
    void closeHelp();

    // The page on show, and its scrolling text.
    GroupPtr page;
    std::shared_ptr<ScrollView> scrollView;
    // "scroll-hint": a fade over the view's foot with a bobbing arrow, shown while more of the
    // text lies below the view; absent on a page that does not scroll.
    GroupPtr scrollHint;

  private:
    void showGameModeDesc(int mode, GroupObject& view);
    void addScrollHint();
    void stopScrollHint();

    Game& game_;
    ModalRequest request_;
    bool closed_ = false;
    int hintListener_ = 0;
};

// The mode's display name from the level manager; any mode but the first three is Score Panic.
std::string gameModeTitle(Game& game, int mode);
// The mode's page text: paragraphs split by an empty line, ending with three line breaks.
const std::string& gameModeHelpText(int mode);

}  // namespace grimtrail
