// The music rotation (`musicManager`): every level start plays the next of the four game tracks,
// beginning after a random one for each game scene; the menu has a track of its own.
#pragma once
#include <string>

namespace grimtrail {

class Game;

inline constexpr int GAME_TRACK_COUNT = 4;
inline constexpr double MUSIC_FADE_IN_MS = 3000;

class MusicManager {
  public:
    explicit MusicManager(Game& game);
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The game track played last, 1 to 4; 0 to 3 right after init (the one before the first).
    int trackNumber = 0;

    void init();
    // `kind` is "game" (the next game track) or "menu".
    void start(const std::string& kind);
    void stop();

  private:
    void play(const std::string& soundFile);
    Game& game_;
};

}  // namespace grimtrail
