/*
 * Steps an image through a named sequence by elapsed time. play registers the object with the
 * engine, tick moves the frame counter and show maps it to a sheet frame. pause only lowers a
 * flag; the next tick sees it and returns false.
 */
#include "platform/sprite.h"

namespace grimtrail {

SpriteObject::SpriteObject(Engine& engine, std::shared_ptr<const ImageSheet> sheet,
                           std::vector<SpriteSequence> sequences)
    : ImageObject(std::move(sheet), 1), engine_(engine), sequences_(std::move(sequences)) {
    if (!sequences_.empty()) seq_ = sequences_.front();
    show();
}

// An unknown name changes nothing. A known one restarts from its first frame, even if already
// current, and leaves playing_ as it was.
void SpriteObject::setSequence(const std::string& sequenceName) {
    for (const auto& s : sequences_) {
        if (s.name == sequenceName) {
            seq_ = s;
            frameInSeq_ = 0;
            passes_ = 0;
            elapsed_ = 0;
            show();
            return;
        }
    }
}

void SpriteObject::show() {
    // start counts from 1 and frameInSeq_ from 0: 5 and 2 show frame 7.
    setFrame(seq_.start + frameInSeq_);
}

void SpriteObject::play() {
    if (isRemoved()) return;
    playing_ = true;
    engine_.addTicker(std::dynamic_pointer_cast<SpriteObject>(shared_from_this()));
}

void SpriteObject::pause() {
    playing_ = false;
}

bool SpriteObject::tick(double dtMs) {
    if (isRemoved()) return false;
    if (!playing_) return false;  // play() registers it again
    const double perFrame = seq_.time / std::max(1, seq_.count);
    elapsed_ += dtMs;
    // Catches up after a long step: at 100 ms a frame, 250 ms advances two frames and keeps 50.
    while (playing_ && perFrame > 0 && elapsed_ >= perFrame) {
        elapsed_ -= perFrame;
        if (frameInSeq_ + 1 < seq_.count) {
            ++frameInSeq_;
        } else if (seq_.loopCount > 0 && ++passes_ >= seq_.loopCount) {
            playing_ = false;  // stays on its last frame
            show();
            if (onEnded) {
                // Calling a copy lets the callback reassign onEnded without destroying the running
                // function.
                auto cb = onEnded;
                cb();
            }
            return false;
        } else {
            if (seq_.loopCount == 0) ++passes_;
            frameInSeq_ = 0;
        }
    }
    show();
    return true;
}

std::shared_ptr<SpriteObject> newSprite(Engine& engine, std::shared_ptr<const ImageSheet> sheet,
                                        std::vector<SpriteSequence> sequences) {
    return std::make_shared<SpriteObject>(engine, std::move(sheet), std::move(sequences));
}

}  // namespace grimtrail
