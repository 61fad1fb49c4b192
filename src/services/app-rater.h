// The rating prompt and store links (`AppRater`).
#pragma once

namespace grimtrail {

class Game;

class AppRaterService {
  public:
    explicit AppRaterService(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
