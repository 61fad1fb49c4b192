#include "presentation/swipe-audio.h"

namespace grimtrail {

std::string standInText(const MusicOptions& options) {
    std::string text = "{soundFile: ";
    text += standInText(options.soundFile);
    text += ", loop: ";
    text += standInText(options.loop);
    text += ", fadeIn: ";
    text += standInText(options.fadeIn);
    text += '}';
    return text;
}

SwipeAudio::SwipeAudio(Game& game) : StandIn(game, "swipeAudio") {}

void SwipeAudio::init() {
    record("init");
}
void SwipeAudio::playButtonSound() {
    record("playButtonSound");
}
void SwipeAudio::playSelectPieceSound() {
    record("playSelectPieceSound");
}
void SwipeAudio::playPieceDestroySound() {
    record("playPieceDestroySound");
}
void SwipeAudio::playPieceDropSound() {
    record("playPieceDropSound");
}
void SwipeAudio::playMatch3BombExplodeSound() {
    record("playMatch3BombExplodeSound");
}
void SwipeAudio::playMatch3MultiDestroySound() {
    record("playMatch3MultiDestroySound");
}
void SwipeAudio::playMatch3CrossDestroySound() {
    record("playMatch3CrossDestroySound");
}
void SwipeAudio::playMatch3FreezingSound() {
    record("playMatch3FreezingSound");
}
void SwipeAudio::playMatch3FreezingDestroySound() {
    record("playMatch3FreezingDestroySound");
}
void SwipeAudio::playIceBrokenSound() {
    record("playIceBrokenSound");
}
void SwipeAudio::playPieceUnlockSound() {
    record("playPieceUnlockSound");
}
void SwipeAudio::playCollectDoneSound() {
    record("playCollectDoneSound");
}
void SwipeAudio::playLevelStartSound() {
    record("playLevelStartSound");
}
void SwipeAudio::playLevelClearSound() {
    record("playLevelClearSound");
}
void SwipeAudio::playGameOverSound() {
    record("playGameOverSound");
}
void SwipeAudio::playCountdownSound() {
    record("playCountdownSound");
}
void SwipeAudio::stopCountdownSound() {
    record("stopCountdownSound");
}
void SwipeAudio::playTimeUpSound() {
    record("playTimeUpSound");
}
void SwipeAudio::playThunderStrikeSound() {
    record("playThunderStrikeSound");
}
void SwipeAudio::playFireBlastSound() {
    record("playFireBlastSound");
}
void SwipeAudio::playMusic(const MusicOptions& options) {
    record("playMusic", options);
}
void SwipeAudio::stopMusic() {
    record("stopMusic");
}
void SwipeAudio::onSoundOptionChanged() {
    record("onSoundOptionChanged");
}

}  // namespace grimtrail
