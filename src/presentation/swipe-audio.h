// The sound effects and the music channel (`swipeAudio`): loads the effects once, plays them on
// request, keeps the falling-piece sound from piling up and applies the two sound switches by
// muting channels.
//
// Until the sound module is built this is a stand-in that records its calls and plays nothing;
// its constants are the real ones.
#pragma once
#include <string>

#include "game/stand-in.h"

namespace grimtrail {

class Game;

inline constexpr const char* SOUND_DIR = "audio/";
inline constexpr int MUSIC_CHANNEL = 1;
inline constexpr int PIECE_DROP_CHANNEL = 2;

// Effect identifiers; each is also the base name of the effect's file.
inline constexpr const char* SFX_BOMB_EXPLODE = "bomb-explode";
inline constexpr const char* SFX_COLLECT_DONE = "collect-done";
inline constexpr const char* SFX_COUNTDOWN_TIMER_TICK = "countdown-timer-tick";
inline constexpr const char* SFX_CROSS_DESTROY = "cross-destroy";
inline constexpr const char* SFX_FREEZE_TIMER = "freeze-timer";
inline constexpr const char* SFX_FREEZING_DESTROY = "freezing-destroy";
inline constexpr const char* SFX_GAMEOVER = "game-over";
inline constexpr const char* SFX_HIT_BUTTON = "hit-button";
inline constexpr const char* SFX_ICE_BROKEN = "ice-broken";
inline constexpr const char* SFX_LEVEL_START = "level-start";
inline constexpr const char* SFX_MULTI_DESTROY = "multi-destroy";
inline constexpr const char* SFX_PIECE_DESTROY = "piece-destroy";
inline constexpr const char* SFX_PIECE_DROP = "piece-drop";
inline constexpr const char* SFX_SELECT_PIECE = "select-piece";
inline constexpr const char* SFX_THUNDER_STRIKE = "thunder-strike";
inline constexpr const char* SFX_FIRE_BLAST = "fire-blast";
inline constexpr const char* SFX_PIECE_UNLOCK = "piece-unlock";

// The options of `playMusic`: the track's base name, the number of repeats (-1 for endless)
// and the fade-in in ms.
struct MusicOptions {
    std::string soundFile;
    int loop = 0;
    double fadeIn = 0;
};

// How the options read in a recorded call.
std::string standInText(const MusicOptions& options);

class SwipeAudio : public StandIn {
  public:
    explicit SwipeAudio(Game& game);

    void init();
    void playButtonSound();
    void playSelectPieceSound();
    void playPieceDestroySound();
    void playPieceDropSound();
    void playMatch3BombExplodeSound();
    void playMatch3MultiDestroySound();
    void playMatch3CrossDestroySound();
    void playMatch3FreezingSound();
    void playMatch3FreezingDestroySound();
    void playIceBrokenSound();
    void playPieceUnlockSound();
    void playCollectDoneSound();
    void playLevelStartSound();
    void playLevelClearSound();
    void playGameOverSound();
    void playCountdownSound();
    void stopCountdownSound();
    void playTimeUpSound();
    void playThunderStrikeSound();
    void playFireBlastSound();
    void playMusic(const MusicOptions& options);
    void stopMusic();
    void onSoundOptionChanged();
};

}  // namespace grimtrail
