// Font file names to the names the platform knows them by (`gameFont`): the file name itself on
// Android and Windows Phone, the family name elsewhere.
#pragma once
#include <optional>
#include <string>

namespace grimtrail {

class Game;

class GameFont {
  public:
    explicit GameFont(Game& game) : game_(game) {}

    // Nothing for a font file the game does not ship.
    std::optional<std::string> getFontName(const std::string& fileName) const;

  private:
    Game& game_;
};

}  // namespace grimtrail
