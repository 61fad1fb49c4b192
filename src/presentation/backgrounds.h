// Backgrounds, day and night colours and the music rotation.
#pragma once

namespace grimtrail {

class Game;

class BackgroundManager {
  public:
    explicit BackgroundManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class ColorManager {
  public:
    explicit ColorManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class MusicManager {
  public:
    explicit MusicManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
