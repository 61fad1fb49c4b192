// Font file names to the names the platform knows them by (`gameFont`): the file name itself on
// Android and Windows Phone, the family name elsewhere.
#pragma once
#include <optional>
#include <string>

namespace grimtrail {

class GameFont {
  public:
    // Whether the platform knows a font by its file name (Android and Windows Phone do).
    explicit GameFont(bool namedByFile) : namedByFile_(namedByFile) {}

    // Nothing for a font file the game does not ship.
    std::optional<std::string> getFontName(const std::string& fileName) const;

  private:
    bool namedByFile_;
};

}  // namespace grimtrail
