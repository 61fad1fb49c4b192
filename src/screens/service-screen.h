// What the game services' two screens share: a page of the modal host on the large dialog
// board, with a title, a scrolling list and a close button ("close-button"), closed by that
// button or the back key. The leaderboard and achievements screens fill the list.
#pragma once
#include <memory>
#include <string>

#include "platform/display-fwd.h"
#include "platform/geometry.h"
#include "screens/modal.h"

namespace grimtrail {

class Game;
class ScrollView;

class ServiceScreen : public ModalHandler {
  public:
    static constexpr double VIEW_WIDTH = 300, VIEW_HEIGHT = 256;

    void create(const ModalRequest& request, GroupObject& view) override;
    void destroy(GroupObject& view) override;
    void closeScreen();

    // The page on show, and its scrolling list.
    GroupPtr page;
    std::shared_ptr<ScrollView> scrollView;

  protected:
    // A section of the list (a mode's table, a mode's achievements) opens with a heading.
    static constexpr Color HEADING_COLOR{1, 0.85, 0.45, 1};
    static constexpr double HEADING_SIZE = 18;

    explicit ServiceScreen(Game& game) : game_(game) {}
    virtual std::string title() const = 0;
    // The scroll view's name, by which a test or a bot finds the list.
    virtual const char* listName() const = 0;
    virtual void fill(ScrollView& list, const ModalRequest& request) = 0;
    // After a fill: room below the list's last line.
    void endList(ScrollView& list);

    // A line of text in `parent` (the list's content or a row of it) with its top at `top`,
    // left-aligned at `x`, right-aligned at `x` or centred on it.
    enum class Align { left, centre, right };
    std::shared_ptr<TextObject> addLine(GroupObject& parent, const std::string& text, double x,
                                        double top, double size, Color color, Align align,
                                        bool titleFont = false);

    Game& game_;

  private:
    bool closed_ = false;
};

}  // namespace grimtrail
