/*
 * Chooses, once a frame, a stretch of consecutive draws worth keeping as a picture, and recognises
 * that stretch in later frames. plan counts how long the draw at each place has stayed the same,
 * asks find where the kept run now sits, and weighs new candidates by the area they draw against
 * the tiles coverOf says a copy would touch. Its answer is to make a picture, keep the one there
 * is, or use none; the drawing itself is left to the caller. The counts and the previous frame's
 * draws carry over between calls, so skipping a frame changes what "steady" means.
 */
#include "platform/still-run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace grimtrail {

namespace {

bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Past the first test both are present or both absent, so checking a alone makes it sound to
    // read both.
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

}  // namespace

// av and bv are the vertex arrays that each draw's first points into, so equal draws may sit at
// different offsets. The counts are compared before the bytes, which keeps memcmp within both
// ranges.
bool StillRun::same(const RecordedDraw& a, const Vertex* av, const RecordedDraw& b,
                    const Vertex* bv) {
    return a.picture == b.picture && a.blend == b.blend && a.silhouette == b.silhouette &&
           a.count == b.count && sameClip(a.clip, b.clip) &&
           std::memcmp(av + a.first, bv + b.first, sizeof(Vertex) * static_cast<size_t>(a.count)) ==
               0;
}

// Drops the kept run but not the steadiness counts, so the next plan can make a new picture at
// once if the draws have been still long enough.
void StillRun::forget() {
    haveKept_ = false;
    kept_ = {};
    cover_.clear();
}

size_t StillRun::find(const FrameComposite& frame, size_t from) const {
    const auto& d = frame.draws();
    const Vertex* v = frame.vertices().data();
    const size_t len = kept_.draws.size();
    // The size test also guarantees that at least one starting place fits.
    if (!haveKept_ || len == 0 || d.size() < len) return SIZE_MAX;
    auto matchesAt = [&](size_t at) {
        for (size_t i = 0; i < len; ++i)
            if (!same(d[at + i], v, kept_.draws[i], kept_.vertices.data())) return false;
        return true;
    };
    // Nearly always where it was; else something before it came or went.
    if (keptAt_ >= from && keptAt_ + len <= d.size() && matchesAt(keptAt_)) return keptAt_;
    // Searches from the front, so the earliest match wins; a place that does not match usually
    // fails on its first draw.
    for (size_t at = from; at + len <= d.size(); ++at)
        if (at != keptAt_ && matchesAt(at)) return at;
    return SIZE_MAX;
}

double StillRun::areaOf(const FrameComposite& frame, size_t from, size_t to) const {
    double area = 0;
    for (size_t i = from; i < to; ++i) {
        const RecordedDraw& d = frame.draws()[i];
        const Vertex* v = frame.vertices().data() + d.first;
        for (int k = 0; k + 2 < d.count; k += 3) {
            const Vertex &a = v[k], &b = v[k + 1], &c = v[k + 2];
            // Half the cross product of two edges is the triangle's area: a 10 x 10 square drawn
            // as two triangles gives 50 + 50. Overlaps count each time and clips are ignored, so
            // this measures drawing work, not covered screen.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return area;
}

double StillRun::areaOf(const std::vector<Rect>& rects) {
    double area = 0;
    // The rectangles from coverOf do not overlap, so their sum is the area a copy touches.
    for (const Rect& r : rects) area += r.w * r.h;
    return area;
}

// Marks tiles by each triangle's bounding box, which may take in tiles the triangle misses but
// does not leave out one it reaches.
std::vector<Rect> StillRun::coverOf(const FrameComposite& frame, size_t from, size_t to,
                                    double width, double height) const {
    // Rounded up so that a partial tile at the edge counts: a width of 100 gives 4 columns, the
    // last 4 pixels wide.
    const int cols = static_cast<int>(std::ceil(width / kTile));
    const int rows = static_cast<int>(std::ceil(height / kTile));
    std::vector<Rect> out;
    if (cols <= 0 || rows <= 0) return out;
    std::vector<uint8_t> marked(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    auto tile = [](double p, int n) {
        return std::clamp(static_cast<int>(std::floor(p / kTile)), 0, n - 1);
    };
    for (size_t i = from; i < to; ++i) {
        const RecordedDraw& d = frame.draws()[i];
        const Vertex* v = frame.vertices().data() + d.first;
        for (int k = 0; k + 2 < d.count; k += 3) {
            double x0 = std::min({v[k].x, v[k + 1].x, v[k + 2].x});
            double x1 = std::max({v[k].x, v[k + 1].x, v[k + 2].x});
            double y0 = std::min({v[k].y, v[k + 1].y, v[k + 2].y});
            double y1 = std::max({v[k].y, v[k + 1].y, v[k + 2].y});
            if (d.clip) {
                x0 = std::max(x0, d.clip->x);
                y0 = std::max(y0, d.clip->y);
                x1 = std::min(x1, d.clip->x + d.clip->w);
                y1 = std::min(y1, d.clip->y + d.clip->h);
            }
            // Whole pixels, as a rasteriser reaches them; nothing outside the screen.
            x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::ceil(x1), y1 = std::ceil(y1);
            // Written as a negation so that a NaN edge, which fails every comparison, is skipped
            // as well as an empty box.
            if (!(x1 > x0 && y1 > y0) || x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height)
                continue;
            // x1 is one past the last pixel. A box from 0 to 32 ends at pixel 31 in tile 0;
            // without the - 1 it would mark tile 1 too.
            const int c0 = tile(x0, cols), c1 = tile(x1 - 1, cols);
            const int r0 = tile(y0, rows), r1 = tile(y1 - 1, rows);
            for (int r = r0; r <= r1; ++r)
                std::fill_n(marked.begin() + static_cast<long>(r) * cols + c0, c1 - c0 + 1, 1);
        }
    }
    // Spans of marked tiles row by row; a span exactly under one of the row above extends it.
    std::map<std::pair<int, int>, size_t> open, next;
    for (int r = 0; r < rows; ++r) {
        next.clear();
        for (int c = 0; c < cols;) {
            if (!marked[static_cast<size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && marked[static_cast<size_t>(r) * cols + e]) ++e;
            const double x = c * double(kTile), y = r * double(kTile);
            // The last tile is cut at the screen's edge: for a width of 100, the tile starting at
            // 96 is 4 wide.
            const double w = std::min(width, e * double(kTile)) - x;
            const double h = std::min(height, (r + 1) * double(kTile)) - y;
            // Only a span with the same start and end joins. Columns 2 to 4 marked in two rows
            // give one rectangle 64 high; a third row marked from 2 to 5 starts another.
            auto it = open.find({c, e});
            if (it != open.end()) {
                // The maps hold indexes into out, since push_back may move its elements.
                out[it->second].h += h;
                next[{c, e}] = it->second;
            } else {
                next[{c, e}] = out.size();
                out.push_back({x, y, w, h});
            }
            c = e;
        }
        // Spans that found no match in this row drop out here, so a rectangle cannot grow across a
        // gap.
        open.swap(next);
    }
    return out;
}

StillRun::Plan StillRun::plan(const FrameComposite& frame, size_t from, double width,
                              double height) {
    const auto& d = frame.draws();
    const Vertex* v = frame.vertices().data();
    const size_t n = d.size();
    // Places new to this frame start at 0, and those beyond a shorter frame's end lose their
    // count.
    steady_.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const bool kept =
            i < last_.draws.size() && same(d[i], v, last_.draws[i], last_.vertices.data());
        // Counts belong to places, not draws: one draw inserted early shifts all that follow, and
        // those that no longer match restart at 0. The cap keeps the count from overflowing.
        steady_[i] = kept ? std::min(steady_[i] + 1, 1 << 20) : 0;
    }
    // Replaced only after the comparison above, which still needs the previous frame.
    last_.draws.assign(d.begin(), d.end());
    last_.vertices.assign(frame.vertices().begin(), frame.vertices().end());

    const double screen = width * height;
    const size_t at = find(frame, from);
    const bool keepable = at != SIZE_MAX;
    // The run of the most pixels among those whose draws each stayed the same `need` frames.
    auto bestRun = [&](int need) {
        std::pair<size_t, size_t> best{0, 0};
        double bestArea = 0;
        for (size_t i = from; i < n;) {
            if (steady_[i] < need) {
                ++i;
                continue;
            }
            size_t e = i;
            while (e < n && steady_[e] >= need) ++e;
            const double area = areaOf(frame, i, e);
            // Strictly greater, so the earlier of two equal runs wins and a run without area is
            // not chosen.
            if (area > bestArea) best = {i, e}, bestArea = area;
            i = e;
        }
        return std::make_pair(best, bestArea);
    };
    // A picture that is there grows only by draws still for a second, as the first one does.
    const auto [run, area] =
        bestRun(keepable ? FrameComposite::kGrowFrames : FrameComposite::kSteadyFrames);
    // The new run must contain the whole kept one and be longer. With 10 draws kept at 40, a run
    // of [38, 52) grows it, while [45, 60) does not.
    const bool grows = keepable && run.first <= at && run.second >= at + kept_.draws.size() &&
                       run.second - run.first > kept_.draws.size();
    // On a screen of 1000 x 800 the run must draw at least 200000 pixels. This is tested first
    // because coverOf costs more.
    if ((!keepable || grows) && run.second > run.first && area >= kLeastScreens * screen) {
        auto cover = coverOf(frame, run.first, run.second, width, height);
        // If the copy would cover 400000 pixels, the draws must come to at least 600000. A run
        // that falls short leaves any kept picture in use below.
        if (area >= kWorthCopies * areaOf(cover)) {
            kept_.draws.assign(d.begin() + static_cast<long>(run.first),
                               d.begin() + static_cast<long>(run.second));
            // The kept draws' vertices, renumbered from 0.
            kept_.vertices.clear();
            for (auto& k : kept_.draws) {
                const size_t first = kept_.vertices.size();
                // Reads k.first as an offset into the frame's vertices, so it must come before
                // k.first is overwritten.
                kept_.vertices.insert(kept_.vertices.end(), v + k.first, v + k.first + k.count);
                k.first = first;
                k.texture = nullptr;  // only ever compared, never drawn
            }
            cover_ = std::move(cover);
            keptAt_ = run.first;
            haveKept_ = true;
            return {Use::Make, run.first, run.second};
        }
    }
    if (keepable) {
        // Only the place is updated: the draws match to the byte, so cover_ still holds.
        keptAt_ = at;
        return {Use::Keep, at, at + kept_.draws.size()};
    }
    // The kept run is not forgotten here, so if its draws come back unchanged a later frame can
    // use the picture again.
    return {};
}

}  // namespace grimtrail
