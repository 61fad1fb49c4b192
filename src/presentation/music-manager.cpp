/*
 * Turns level events into music requests for `swipeAudio`, which loads and fades the tracks, and
 * keeps only the number of the last game track, which a level start advances only while music is
 * on.
 */
#include "presentation/music-manager.h"

#include "game/game.h"
#include "platform/log.h"
#include "presentation/swipe-audio.h"

namespace grimtrail {

MusicManager::MusicManager(Game& game) : game_(game) {
    gameEvents_ = game_.gameEvents.listen(*this);
}

void MusicManager::on(const LevelStarting&) {
    if (game_.swipeAudio->isMusicOn()) start("game");
}

void MusicManager::stopIfMusicOn() {
    if (game_.swipeAudio->isMusicOn()) stop();
}

void MusicManager::init() {
    trackNumber = static_cast<int>(game_.random.uniform(0, GAME_TRACK_COUNT - 1));
}

void MusicManager::start(const std::string& kind) {
    if (kind == "game") {
        // The number steps before it is played, so the 0 to 3 left by init leads to tracks 1 to 4:
        // from 3 the first level plays track4, and the next wraps 4 + 1 back to track1.
        trackNumber = trackNumber + 1 > GAME_TRACK_COUNT ? 1 : trackNumber + 1;
        play("track" + std::to_string(trackNumber));
    } else if (kind == "menu") {
        play("menu");
    } else {
        game_.log.line("ERROR: no music of the kind " + kind);
    }
}

void MusicManager::play(const std::string& soundFile) {
    MusicOptions options;
    options.soundFile = soundFile;
    options.loop = -1;
    options.fadeIn = MUSIC_FADE_IN_MS;
    game_.swipeAudio->playMusic(options);
}

void MusicManager::stop() {
    game_.swipeAudio->stopMusic();
}

}  // namespace grimtrail
