// The music rotation (`musicManager`): every level start plays the next of the four game tracks,
// beginning after a random one for each game scene; the menu has a track of its own.
#pragma once
#include <string>

#include "platform/registration.h"
#include "rules/game-events.h"

namespace grimtrail {

class Game;

inline constexpr int GAME_TRACK_COUNT = 4;
inline constexpr double MUSIC_FADE_IN_MS = 3000;

// Follows the level flow: a new track as a level starts, silence as it ends.
class MusicManager : public GameEventListener {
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

    // GameEventListener.
    // The events not handled here keep the listener's own (empty) handlers.
    using GameEventListener::on;
    void on(const GameSetUp&) override { init(); }
    void on(const LevelStarting&) override;
    void on(const LevelCompleting&) override { stopIfMusicOn(); }
    void on(const GameOver&) override { stopIfMusicOn(); }
    void on(const GameEnded&) override { stop(); }

  private:
    void stopIfMusicOn();
    void play(const std::string& soundFile);
    Game& game_;
    Registration gameEvents_;
};

}  // namespace grimtrail
