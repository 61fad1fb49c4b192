// The draws of one frame, kept until the frame ends, and how many of its first draws are the
// same as in the frames before it. Those still ones (the backgrounds, the menu's picture, a
// HUD that does not change) are drawn once into a picture of the whole screen, opaque, which
// the frames after copy instead of clearing the screen and drawing them again: a rasteriser
// without fill rate to spare (a software GL, a slow phone) pays for every pixel it covers, and
// the still layers were most of a frame's pixels.
//
// A draw is the same when its picture, blend, clip and every vertex are. Pictures are named by
// an identity their backend never gives out twice, so a freed picture whose memory holds a
// new one never passes for it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/render.h"

namespace grimtrail {

struct RecordedDraw {
    uint64_t picture = 0;  // the picture's identity, 0 for plain colour
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    bool silhouette = false;
    std::optional<Rect> clip;
    size_t first = 0;  // into the vertices
    int count = 0;
};

class FrameComposite {
  public:
    // Keep: copy the picture made earlier, which holds the first `still` draws; Make: make it
    // anew from them, then copy it; None: clear and draw everything, as without a picture.
    enum class Use { None, Keep, Make };
    struct Plan {
        Use use = Use::None;
        size_t still = 0;
    };
    // The first draws must have stayed the same over this many frames before a picture is made
    // of them: something that moves only now and then is not drawn twice in the frame it moves.
    static constexpr int kSteadyFrames = 3;
    // A picture that still fits grows only by draws that stayed the same for a second: one that
    // changes now and then (a counter, a blinking light) would have it made again each time.
    static constexpr int kGrowFrames = 60;

    void begin(const Color& clear);
    void setClip(const std::optional<Rect>& clip) { clip_ = clip; }
    void add(uint64_t picture, const Texture* texture, const Vertex* v, int count, BlendMode blend,
             bool silhouette);
    // Called once the frame's draws are all in; what it says stands for the frame. The picture
    // is copied over the whole screen (`screenArea` pixels) in place of the clear and its
    // draws: it is made only of draws that cover at least kWorthScreens screens. In play the
    // backgrounds under the rain cover about two thirds of a screen, scaled and translucent,
    // which costs a software GL more than the copy.
    Plan plan(double screenArea);
    static constexpr double kWorthScreens = 0.5;
    // A plain colour, sampled from no picture, costs a fraction of a picture's pixel: the
    // effects scene's backdrop, a gradient alone, drew faster than its copy.
    static constexpr double kColourWeight = 0.25;
    // The picture was lost (a driver that resets its render targets) or no longer fits.
    void forget();

    const std::vector<RecordedDraw>& draws() const { return draws_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const Color& clear() const { return clear_; }

  private:
    struct Frame {
        std::vector<RecordedDraw> draws;
        std::vector<Vertex> vertices;
        Color clear;
    };
    // How many first draws of this frame are the same as those of `other`.
    size_t samePrefix(const Frame& other) const;
    // The pixels the first n draws of this frame cover, overlaps counted twice.
    double areaOf(size_t n) const;

    std::vector<RecordedDraw> draws_;
    std::vector<Vertex> vertices_;
    Color clear_;
    std::optional<Rect> clip_;
    Frame last_, kept_;
    bool haveLast_ = false, haveKept_ = false;
    std::array<size_t, kGrowFrames> sameAsLast_{};
    int frames_ = 0;
};

}  // namespace grimtrail
