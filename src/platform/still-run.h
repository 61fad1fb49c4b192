// The second picture of still draws, for those that lie above something that moves: in play the
// rain and the pumpkins' fires are drawn over the backgrounds and under the walls, the HUD and
// the board, so the still draws above them never join the first picture (FrameComposite).
// They are drawn once into a picture of their own, transparent where they leave the screen
// uncovered, which later frames copy over what moves beneath it, and only where it holds
// pixels: the board, the walls and the HUD cover about half of a screen that their draws
// cover one and a half times, at their own sampling.
//
// A run is a stretch of draws that each stayed the same, at the same place in the frame, for
// some frames; the run kept is found again in later frames by its draws, wherever it now
// starts, and is copied only while every one of them is there unchanged.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/frame-composite.h"

namespace grimtrail {

class StillRun {
  public:
    using Use = FrameComposite::Use;
    struct Plan {
        Use use = Use::None;
        size_t from = 0, to = 0;  // the draws the picture holds, [from, to)
    };
    // The grid the picture's copy follows: cells it holds no pixel of are not copied.
    static constexpr int kTile = 32;
    // The run's draws must cover this many times the pixels its copy covers...
    static constexpr double kWorthCopies = 1.5;
    // ...and at least this share of the screen: a picture is a screen's worth of memory.
    static constexpr double kLeastScreens = 0.25;

    // After FrameComposite::plan: the frame's draws from `from` on (those the first picture
    // does not hold) are looked at, on a screen of width x height pixels.
    Plan plan(const FrameComposite& frame, size_t from, double width, double height);
    // The rectangles, in screen pixels, where the picture made last holds pixels.
    const std::vector<Rect>& cover() const { return cover_; }
    void forget();

  private:
    struct Draws {
        std::vector<RecordedDraw> draws;
        std::vector<Vertex> vertices;
    };
    static bool same(const RecordedDraw& a, const Vertex* av, const RecordedDraw& b,
                     const Vertex* bv);
    // Where the kept run's draws sit in this frame, at or after `from`; SIZE_MAX when not all.
    size_t find(const FrameComposite& frame, size_t from) const;
    double areaOf(const FrameComposite& frame, size_t from, size_t to) const;
    // The tiles the draws [from, to) touch, merged into rectangles row by row.
    std::vector<Rect> coverOf(const FrameComposite& frame, size_t from, size_t to, double width,
                              double height) const;
    static double areaOf(const std::vector<Rect>& rects);

    Draws last_, kept_;
    std::vector<int> steady_;  // per place in the frame: frames it has stayed the same
    size_t keptAt_ = 0;
    bool haveKept_ = false;
    std::vector<Rect> cover_;
};

}  // namespace grimtrail
