// The sound effects and the music channel (`swipeAudio`): loads the effects once, plays them on
// request, keeps the falling-piece sound from piling up and applies the two sound switches by
// muting channels. It plays through the engine's audio channels, so it runs the same on the mixer
// and on the silent backend.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/board-events.h"
#include "platform/audio.h"
#include "platform/registration.h"
#include "platform/timer.h"
#include "rules/feel-settings.h"
#include "rules/game-events.h"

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

// Every effect, in the order init loads them.
inline constexpr const char* SFX_ALL[] = {
    SFX_BOMB_EXPLODE,  SFX_COLLECT_DONE,  SFX_COUNTDOWN_TIMER_TICK,
    SFX_CROSS_DESTROY, SFX_FREEZE_TIMER,  SFX_FREEZING_DESTROY,
    SFX_GAMEOVER,      SFX_HIT_BUTTON,    SFX_ICE_BROKEN,
    SFX_LEVEL_START,   SFX_MULTI_DESTROY, SFX_PIECE_DESTROY,
    SFX_PIECE_DROP,    SFX_SELECT_PIECE,  SFX_THUNDER_STRIKE,
    SFX_FIRE_BLAST,    SFX_PIECE_UNLOCK};

// The effects the splash and the menu play (the thunder strikes over a game only): the browser
// downloads them before the first frame and the others with the game's files.
inline constexpr const char* SFX_MENU[] = {SFX_HIT_BUTTON};

// The select sound's pitch ladder: step 1 is the select sound itself, each step above it a note
// higher; a path longer than the ladder holds its top step.
inline constexpr int SELECT_PIECE_STEPS = 8;

// The step a path of `pathLength` pieces sounds: 1 to SELECT_PIECE_STEPS.
int selectPieceStepFor(int pathLength);
// The sound of a step: "select-piece" for step 1, "select-piece-2" and up for the others.
std::string selectPieceStepSound(int step);

// How long stopMusic fades channel 1 out before it stops it and lets the stream go.
inline constexpr double MUSIC_FADE_OUT_MS = 2000;

// Hears what the board and the rules report and answers it with the effect's sound.
class SwipeAudio : public BoardEventListener, public GameEventListener {
  public:
    // Becomes the button sound of every button (`kiv.buttonSound`).
    explicit SwipeAudio(Game& game);
    ~SwipeAudio();
    SwipeAudio(const SwipeAudio&) = delete;
    SwipeAudio& operator=(const SwipeAudio&) = delete;

    void init();
    void playButtonSound();
    void playSelectPieceSound();
    // The select sound of a path now `pathLength` pieces long: a step of the ladder, or with the
    // rising select sound switched off the one select sound.
    void playSelectPieceSound(int pathLength);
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
    // Starts the music last asked for while the music files were still on their way (the
    // browser's last download), once they are there.
    void musicArrived();
    // Loads the effects that init left out while the game's files were still on their way (the
    // browser's second download), once they are there.
    void effectsArrived();
    void onSoundOptionChanged();
    // The music switch of the sound settings; absent or malformed, it is on.
    bool isMusicOn() const;

    // BoardEventListener.
    // The events not handled here keep the listener's own (empty) handlers.
    using BoardEventListener::on;
    using GameEventListener::on;
    void on(const PathChanged& e) override { playSelectPieceSound(e.length); }
    void on(const PieceLanded&) override { playPieceDropSound(); }
    void on(const SpecialPieceActivated& e) override;
    void on(const FrozenPieceReleased&) override { playIceBrokenSound(); }
    void on(const LockCoverBroken&) override { playPieceUnlockSound(); }
    void on(const FireballShot&) override { playFireBlastSound(); }

    // GameEventListener.
    void on(const PiecesDestroyed&) override { playPieceDestroySound(); }
    void on(const LevelStartCue&) override { playLevelStartSound(); }
    void on(const CountdownTick& e) override;
    void on(const CountdownSilenced&) override { stopCountdownSound(); }
    void on(const LevelCleared&) override {
        stopCountdownSound();
        playLevelClearSound();
    }
    void on(const GameOver&) override { playGameOverSound(); }
    void on(const GameEnded&) override { stopCountdownSound(); }

    // ".wav" and ".mp3", or ".ogg" and ".ogg" on Android; chosen by init.
    std::string audioFormat = ".wav";
    std::string musicFormat = ".mp3";
    // The loaded effects by identifier; an effect that could not be loaded is absent.
    std::map<std::string, SoundHandle> sfx;
    // The touches of feel the game's settings switch on; the Game points this at them.
    const FeelSettings* feel = nullptr;
    // The ladder's steps 2 and up, loaded by init when the rising select sound is on; a step
    // that could not be loaded is empty and sounds the plain select sound.
    std::vector<SoundHandle> selectPieceSteps;
    // The channel of the last countdown tick, 0 before the first.
    int countDownChannel = 0;
    // The music stream from playMusic until the release that follows stopMusic.
    StreamHandle currentMusic;

  private:
    // Plays a loaded effect once on a free channel; the channel, or 0 when nothing played.
    int playEffect(const char* id, int channel = 0);
    bool isSfxOn() const;
    void applyEffectsVolume();
    void applyMusicVolume();
    void releaseMusic();
    bool isReleasePending() const;
    // Loads every effect not loaded yet, or only the menu's while the game's files are pending.
    void loadEffects();

    Game& game_;
    TimerHandle musicRelease_;
    // Damaged tracks already named in the log: a track comes round again every few levels.
    std::set<std::string> warnedMusic_;
    std::optional<MusicOptions> awaitedMusic_;
    Registration boardEvents_, gameEvents_;
};

}  // namespace grimtrail
