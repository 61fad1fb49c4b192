/*
 * Records each frame's draws and finds how many leading ones can be copied from a kept picture. A
 * frame runs begin, then setClip and add for its draws, then plan once, which compares the records
 * with the previous frame's and with the kept ones. Only an unbroken run from the first draw
 * counts, because the picture lies under everything drawn after it.
 */
#include "platform/frame-composite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace grimtrail {

namespace {

bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

bool sameColour(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Swapping hands the finished frame to last_ and reuses the older buffers' storage. haveLast_
// stays false until plan has run once, as there is no earlier frame to compare with.
void FrameComposite::begin(const Color& clear) {
    last_.draws.swap(draws_);
    last_.vertices.swap(vertices_);
    last_.clear = clear_;
    haveLast_ = frames_ > 0;
    draws_.clear();
    vertices_.clear();
    clear_ = clear;
    clip_.reset();
}

void FrameComposite::add(uint64_t picture, const Texture* texture, const Vertex* v, int count,
                         BlendMode blend, bool silhouette) {
    if (count <= 0) return;
    draws_.push_back({picture, texture, blend, silhouette, clip_, vertices_.size(), count});
    vertices_.insert(vertices_.end(), v, v + count);
}

// Vertices are compared byte by byte, so the slightest movement ends the run. The offsets need no
// check: equal counts so far make them equal.
size_t FrameComposite::samePrefix(const Frame& other) const {
    if (!sameColour(clear_, other.clear)) return 0;
    const size_t n = std::min(draws_.size(), other.draws.size());
    for (size_t i = 0; i < n; ++i) {
        const RecordedDraw &a = draws_[i], &b = other.draws[i];
        if (a.picture != b.picture || a.blend != b.blend || a.silhouette != b.silhouette ||
            a.count != b.count || !sameClip(a.clip, b.clip) ||
            std::memcmp(vertices_.data() + a.first, other.vertices.data() + b.first,
                        sizeof(Vertex) * static_cast<size_t>(a.count)) != 0)
            return i;
    }
    return n;
}

// Sums triangle areas: a picture quad of 100 by 50 counts 5000, the same quad in plain colour
// 1250.
double FrameComposite::areaOf(size_t n) const {
    double area = 0;
    for (size_t i = 0; i < n && i < draws_.size(); ++i) {
        const Vertex* v = vertices_.data() + draws_[i].first;
        double drawn = 0;
        for (int k = 0; k + 2 < draws_[i].count; k += 3) {
            const Vertex &a = v[k], &b = v[k + 1], &c = v[k + 2];
            drawn += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        area += draws_[i].picture ? drawn : kColourWeight * drawn;
    }
    return area;
}

FrameComposite::Plan FrameComposite::plan(double screenArea) {
    // A ring of the latest kGrowFrames results; after the increment, this frame's sits at frames_
    // - 1. Results of 5, 4 and 7 over three frames make 4 draws steady.
    sameAsLast_[static_cast<size_t>(frames_ % kGrowFrames)] = haveLast_ ? samePrefix(last_) : 0;
    ++frames_;
    // The fewest first draws that stayed the same from frame to frame over the latest n frames.
    auto steadyOver = [this](int n) -> size_t {
        if (frames_ < n) return 0;
        size_t least = SIZE_MAX;
        for (int i = 1; i <= n; ++i)
            least = std::min(least, sameAsLast_[static_cast<size_t>((frames_ - i) % kGrowFrames)]);
        return least;
    };
    const bool keepable = haveKept_ && samePrefix(kept_) == kept_.draws.size();
    const size_t kept = keepable ? kept_.draws.size() : 0;
    const size_t steady = steadyOver(keepable ? kGrowFrames : kSteadyFrames);
    // This frame's result is part of the minimum, so steady cannot exceed draws_.size(); being
    // above kept, it is at least 1, which back() needs.
    if (steady > kept && areaOf(steady) >= kWorthScreens * screenArea) {
        kept_.draws.assign(draws_.begin(), draws_.begin() + static_cast<long>(steady));
        const RecordedDraw& end = kept_.draws.back();
        kept_.vertices.assign(vertices_.begin(),
                              vertices_.begin() + static_cast<long>(end.first) + end.count);
        kept_.clear = clear_;
        for (auto& d : kept_.draws) d.texture = nullptr;  // only ever compared, never drawn
        haveKept_ = true;
        return {Use::Make, steady};
    }
    if (keepable) return {Use::Keep, kept};
    // The kept records stay, so a later frame that matches them again can still return Keep.
    return {Use::None, 0};
}

// The frame history is left alone, so the next plan may ask for a new picture at once.
void FrameComposite::forget() {
    haveKept_ = false;
    kept_.draws.clear();
    kept_.vertices.clear();
}

}  // namespace grimtrail
