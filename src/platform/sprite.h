// Frame animations: an image that steps through frames of a sheet in named sequences.
// Animations go on during the game's pause (they are stepped by the frame loop, not by the
// pausable transitions) and report the end of their last pass.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/engine.h"

namespace grimtrail {

struct SpriteSequence {
    std::string name;
    int start = 1;       // first frame of the sheet
    int count = 1;       // frames in the sequence
    double time = 1000;  // ms of one pass
    int loopCount = 0;   // passes; 0 for endless
};

class SpriteObject : public ImageObject, public Ticker {
  public:
    SpriteObject(Engine& engine, std::shared_ptr<const ImageSheet> sheet,
                 std::vector<SpriteSequence> sequences);

    void setSequence(const std::string& sequenceName);
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    const std::string& sequence() const { return seq_.name; }
    // 1-based frame within the current sequence.
    int sequenceFrame() const { return frameInSeq_ + 1; }

    // Called once when a finite sequence has run its last pass.
    std::function<void()> onEnded;

    bool tick(double dtMs) override;

  private:
    void show();
    Engine& engine_;
    std::vector<SpriteSequence> sequences_;
    SpriteSequence seq_;
    bool playing_ = false;
    double elapsed_ = 0;  // within the current frame
    int frameInSeq_ = 0;
    int passes_ = 0;
};

std::shared_ptr<SpriteObject> newSprite(Engine& engine, std::shared_ptr<const ImageSheet> sheet,
                                        std::vector<SpriteSequence> sequences);

}  // namespace grimtrail
