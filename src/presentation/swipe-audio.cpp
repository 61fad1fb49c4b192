/*
 * Loads the effects into a map and answers board and game events by playing them on the engine's
 * channels. init comes first, since it picks the file formats that every later load uses. Music
 * has a life of its own: playMusic opens a stream, stopMusic fades it and leaves a timer to
 * release it, and a new playMusic cancels that timer. While files are still downloading, an effect
 * not yet loaded is skipped, but the latest music request is kept and started by musicArrived.
 */
#include "presentation/swipe-audio.h"

#include "persistence/game-save.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "board/swipe-constants.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/later-assets.h"

namespace grimtrail {

// Out-of-range lengths land on the nearest end: 0 gives step 1, 5 gives step 5 and 12 gives step
// 8.
int selectPieceStepFor(int pathLength) {
    return std::clamp(pathLength, 1, SELECT_PIECE_STEPS);
}

std::string selectPieceStepSound(int step) {
    step = std::clamp(step, 1, SELECT_PIECE_STEPS);
    return step == 1 ? SFX_SELECT_PIECE
                     : std::string(SFX_SELECT_PIECE) + "-" + std::to_string(step);
}

// The button callback captures this object, so the destructor has to take it back. `kiv` may be
// null, and then no callback is set.
SwipeAudio::SwipeAudio(Game& game) : game_(game) {
    if (game_.kiv) game_.kiv->buttonSound = [this] { playButtonSound(); };
    boardEvents_ = game_.boardEvents.listen(*this);
    gameEvents_ = game_.gameEvents.listen(*this);
}

void SwipeAudio::on(const CountdownTick& e) {
    if (e.urgent) {
        playCountdownSound();
    } else {
        stopCountdownSound();
    }
}

// The two multi pieces share one sound; a special piece of another value stays silent here.
void SwipeAudio::on(const SpecialPieceActivated& e) {
    switch (e.value) {
        case BOMB_PIECE_VALUE:
            playMatch3BombExplodeSound();
            break;
        case MULTI_DESTROY_PIECE_VALUE:
        case MULTI_COLOR_PIECE_VALUE:
            playMatch3MultiDestroySound();
            break;
        case CROSS_DESTROY_PIECE_VALUE:
            playMatch3CrossDestroySound();
            break;
        default:
            break;
    }
}

// The button callback and the pending music release both hold a bare `this`; either one left
// behind would run on a destroyed object.
SwipeAudio::~SwipeAudio() {
    if (game_.kiv) game_.kiv->buttonSound = nullptr;
    if (game_.kivtimer) game_.kivtimer->cancel(musicRelease_);
}

bool SwipeAudio::isMusicOn() const {
    return game_.gameConfig.isMusicOn();
}

bool SwipeAudio::isSfxOn() const {
    return game_.gameConfig.isSfxOn();
}

// Starts at channel 2, so the music on channel 1 keeps its own switch. Effects are muted by volume
// alone: with the switch off they still play, unheard, and return a channel as usual.
void SwipeAudio::applyEffectsVolume() {
    const double volume = isSfxOn() ? 1.0 : 0.0;
    for (int ch = PIECE_DROP_CHANNEL; ch <= AUDIO_CHANNEL_COUNT; ++ch)
        game_.engine.audio().setVolume(ch, volume);
}

void SwipeAudio::applyMusicVolume() {
    game_.engine.audio().setVolume(MUSIC_CHANNEL, isMusicOn() ? 1.0 : 0.0);
}

void SwipeAudio::init() {
    // A desktop has no audio session to make ambient: the game's sound always mixes with other
    // programs' sound there.
    const bool android = game_.deviceConfig.isAndroid();
    // The browser downloads its sounds before the first frame: one format, the smaller one.
    const bool ogg = android || game_.deviceConfig.isWeb();
    audioFormat = ogg ? ".ogg" : ".wav";
    musicFormat = ogg ? ".ogg" : ".mp3";

    AudioBackend& audio = game_.engine.audio();
    // Sets channels 1 and 2 aside for music and the drop sound, so that an effect asking for a
    // free channel does not take them.
    audio.reserveChannels(PIECE_DROP_CHANNEL);
    if (!isSfxOn()) applyEffectsVolume();
    if (!isMusicOn()) applyMusicVolume();

    // loadEffects skips what is already held, so both stores are emptied to make a repeated init
    // load everything again in the chosen format.
    sfx.clear();
    selectPieceSteps.clear();
    loadEffects();
}

void SwipeAudio::effectsArrived() {
    if (!laterAssets().gamePending) loadEffects();
}

// Can be called repeatedly: a later call fills in only the effects still absent from the map,
// which includes those that failed before.
void SwipeAudio::loadEffects() {
    AudioBackend& audio = game_.engine.audio();
    const bool menuOnly = laterAssets().gamePending;
    for (const char* id : SFX_ALL) {
        if (sfx.count(id)) continue;
        // Compares the text, not the pointers, because equal string literals need not share an
        // address.
        if (menuOnly && std::find_if(std::begin(SFX_MENU), std::end(SFX_MENU), [id](const char* m) {
                            return std::string_view(m) == id;
                        }) == std::end(SFX_MENU))
            continue;
        const std::string file = std::string(SOUND_DIR) + id + audioFormat;
        SoundHandle sound = audio.loadSound(game_.engine.assetPath(file));
        if (!sound) {
            game_.log.line("ERROR: cannot load sound " + file + " (" + audio.lastError() +
                           "); it will not be heard");
            continue;
        }
        if (!audio.lastWarning().empty())
            game_.log.line("WARNING: sound " + file + " is damaged (" + audio.lastWarning() +
                           "); it plays what it holds");
        sfx[id] = std::move(sound);
    }

    // The ladder waits for the game's files and needs `feel` set before this call. Once filled it
    // is not loaded again until init empties it.
    if (menuOnly || !selectPieceSteps.empty() || !feel || !feel->risingSelectSound) return;
    for (int step = 2; step <= SELECT_PIECE_STEPS; ++step) {
        const std::string file = std::string(SOUND_DIR) + selectPieceStepSound(step) + audioFormat;
        SoundHandle sound = audio.loadSound(game_.engine.assetPath(file));
        if (!sound)
            game_.log.line("ERROR: cannot load sound " + file + " (" + audio.lastError() +
                           "); the plain select sound plays in its place");
        // A failed step is pushed too, as an empty handle, so that step n stays at index n - 2.
        selectPieceSteps.push_back(std::move(sound));
    }
}

// An effect that is not loaded returns 0, which callers can tell from a real channel.
int SwipeAudio::playEffect(const char* id, int channel) {
    const auto it = sfx.find(id);
    if (it == sfx.end()) return 0;
    PlayOptions options;
    options.channel = channel;
    return game_.engine.audio().play(it->second, options);
}

void SwipeAudio::playButtonSound() {
    playEffect(SFX_HIT_BUTTON);
}
void SwipeAudio::playSelectPieceSound() {
    playEffect(SFX_SELECT_PIECE);
}
void SwipeAudio::playSelectPieceSound(int pathLength) {
    const int step = selectPieceStepFor(pathLength);
    // Step 5 is at index 3. Step 1 would wrap round to a huge index, but the test below sends it
    // to the plain sound before the index is used.
    const auto i = static_cast<size_t>(step - 2);
    if (step == 1 || !feel || !feel->risingSelectSound || i >= selectPieceSteps.size() ||
        !selectPieceSteps[i]) {
        playSelectPieceSound();
        return;
    }
    game_.engine.audio().play(selectPieceSteps[i], PlayOptions{});
}
void SwipeAudio::playPieceDestroySound() {
    playEffect(SFX_PIECE_DESTROY);
}

void SwipeAudio::playPieceDropSound() {
    // One drop sound at a time, however many pieces land together.
    if (game_.engine.audio().isChannelPlaying(PIECE_DROP_CHANNEL)) return;
    playEffect(SFX_PIECE_DROP, PIECE_DROP_CHANNEL);
}

void SwipeAudio::playMatch3BombExplodeSound() {
    playEffect(SFX_BOMB_EXPLODE);
}
void SwipeAudio::playMatch3MultiDestroySound() {
    playEffect(SFX_MULTI_DESTROY);
}
void SwipeAudio::playMatch3CrossDestroySound() {
    playEffect(SFX_CROSS_DESTROY);
}
void SwipeAudio::playMatch3FreezingSound() {
    playEffect(SFX_FREEZE_TIMER);
}
void SwipeAudio::playMatch3FreezingDestroySound() {
    playEffect(SFX_FREEZING_DESTROY);
}
void SwipeAudio::playIceBrokenSound() {
    playEffect(SFX_ICE_BROKEN);
}
void SwipeAudio::playPieceUnlockSound() {
    playEffect(SFX_PIECE_UNLOCK);
}
void SwipeAudio::playCollectDoneSound() {
    playEffect(SFX_COLLECT_DONE);
}
void SwipeAudio::playLevelStartSound() {
    playEffect(SFX_LEVEL_START);
}
// A cleared level sounds like the end of a game.
void SwipeAudio::playLevelClearSound() {
    playEffect(SFX_GAMEOVER);
}
void SwipeAudio::playGameOverSound() {
    playEffect(SFX_GAMEOVER);
}

void SwipeAudio::playCountdownSound() {
    // A tick that could not play leaves the last tick's channel remembered.
    if (const int channel = playEffect(SFX_COUNTDOWN_TIMER_TICK)) countDownChannel = channel;
}

void SwipeAudio::stopCountdownSound() {
    AudioBackend& audio = game_.engine.audio();
    if (countDownChannel == 0 || !audio.isChannelPlaying(countDownChannel)) return;
    // Once the tick has ended its channel is free for any effect, such as the freeze sound
    // that is played just before the countdown is stopped: only a tick is cut short.
    const auto tick = sfx.find(SFX_COUNTDOWN_TIMER_TICK);
    // The channel's current file is compared with the tick's own path to tell whether the tick
    // still holds it.
    if (tick == sfx.end() || audio.playingOn(countDownChannel) != tick->second->path()) return;
    audio.stop(countDownChannel);
}

// Time running out has no sound of its own.
void SwipeAudio::playTimeUpSound() {}

void SwipeAudio::playThunderStrikeSound() {
    playEffect(SFX_THUNDER_STRIKE);
}
void SwipeAudio::playFireBlastSound() {
    playEffect(SFX_FIRE_BLAST);
}

bool SwipeAudio::isReleasePending() const {
    // A release cancelled with every other pending step (leaving a game) is no longer pending.
    return musicRelease_ && game_.kivtimer->isRegistered(musicRelease_);
}

// The channel is stopped before the stream is let go, so it is not left playing a stream this
// class has dropped.
void SwipeAudio::releaseMusic() {
    game_.engine.audio().stop(MUSIC_CHANNEL);
    currentMusic.reset();
}

void SwipeAudio::playMusic(const MusicOptions& options) {
    AudioBackend& audio = game_.engine.audio();
    // A track started while the last one is still fading out replaces it at once; the pending
    // release must not stop the new track.
    if (isReleasePending()) {
        game_.kivtimer->cancel(musicRelease_);
        musicRelease_.reset();
        releaseMusic();
    }
    // A newer request replaces one still waiting for its files, so musicArrived starts only the
    // latest.
    awaitedMusic_.reset();
    // Until the music files are there the channel goes silent, rather than letting the previous
    // track run on.
    if (laterAssets().morePending) {
        releaseMusic();
        awaitedMusic_ = options;
        return;
    }
    const std::string file = std::string(SOUND_DIR) + options.soundFile + musicFormat;
    currentMusic = audio.loadStream(game_.engine.assetPath(file));
    if (!currentMusic) {
        game_.log.line("ERROR: cannot load music " + file + " (" + audio.lastError() +
                       "); it will not be heard");
        // Also stops whatever the channel was playing, so a failed load ends in silence and not in
        // the old track.
        releaseMusic();
        return;
    }
    // The insert runs only for a damaged file and succeeds only the first time, so each such track
    // is logged once.
    if (!audio.lastWarning().empty() && warnedMusic_.insert(file).second)
        game_.log.line("WARNING: music " + file + " is damaged (" + audio.lastWarning() +
                       "); it plays what it holds");
    // A fade-out may have left the channel silent: set it before every start.
    applyMusicVolume();
    PlayOptions play;
    play.channel = MUSIC_CHANNEL;
    play.loops = options.loop;
    play.fadeInMs = options.fadeIn;
    audio.playStream(currentMusic, play);
}

void SwipeAudio::musicArrived() {
    if (laterAssets().morePending || !awaitedMusic_) return;
    // A copy is needed: playMusic resets `awaitedMusic_`, and a reference into it would be left
    // dangling.
    const MusicOptions options = *awaitedMusic_;
    playMusic(options);
}

void SwipeAudio::stopMusic() {
    // Dropped before the early return below, since a request may be waiting with no stream loaded;
    // otherwise musicArrived would start music after it was stopped.
    awaitedMusic_.reset();
    // Nothing loaded, or a stop already under way: nothing to do.
    if (!currentMusic || isReleasePending()) return;
    game_.engine.audio().fadeOut(MUSIC_CHANNEL, MUSIC_FADE_OUT_MS);
    // The timer lasts as long as the fade, 2000 ms, so the stream is released as it falls silent.
    // The handle is cleared first, which marks the stop as finished.
    musicRelease_ = game_.kivtimer->performWithDelay(MUSIC_FADE_OUT_MS, [this] {
        musicRelease_.reset();
        releaseMusic();
    });
}

// Saves the switches as they now stand in the config, then sets both volumes. It neither starts
// nor stops a track: one that is playing is only muted or made audible again.
void SwipeAudio::onSoundOptionChanged() {
    game_.GameData->saveConfig(game_.gameConfig);
    applyEffectsVolume();
    applyMusicVolume();
}

}  // namespace grimtrail
