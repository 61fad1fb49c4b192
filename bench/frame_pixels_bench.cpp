// How many screens' worth of pixels a frame covers, scene by scene, at 720 x 1280: a rasteriser
// without spare fill rate (a software GL, a slow phone) pays for every pixel drawn, and
// translucent ones twice. A counting backend adds up the area of every triangle inside the
// screen and its clip, and the frame's clear; counters name the share of pictures, of plain
// colour and of the clear, in screens.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "game/game.h"
#include "game/startup.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/frame-composite.h"
#include "platform/still-run.h"
#include "presentation/background-manager.h"
#include "scratch-documents.h"

using namespace grimtrail;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

// The area of a triangle cut to a rectangle (a polygon clipped edge by edge, then its shoelace).
double clippedArea(const Vertex* t, const Rect& r) {
    std::array<Point, 12> a{}, b{};
    int n = 3;
    for (int i = 0; i < 3; ++i) a[i] = {t[i].x, t[i].y};
    auto cut = [&](auto inside, auto cross) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Point p = a[i], q = a[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            if (pin) b[m++] = p;
            if (pin != qin) b[m++] = cross(p, q);
        }
        n = m;
        std::copy(b.begin(), b.begin() + m, a.begin());
    };
    auto atX = [](double x) {
        return [x](Point p, Point q) {
            return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
        };
    };
    auto atY = [](double y) {
        return [y](Point p, Point q) {
            return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
        };
    };
    cut([&](Point p) { return p.x >= r.x; }, atX(r.x));
    cut([&](Point p) { return p.x <= r.x + r.w; }, atX(r.x + r.w));
    cut([&](Point p) { return p.y >= r.y; }, atY(r.y));
    cut([&](Point p) { return p.y <= r.y + r.h; }, atY(r.y + r.h));
    double twice = 0;
    for (int i = 0; i < n; ++i) twice += a[i].x * a[(i + 1) % n].y - a[(i + 1) % n].x * a[i].y;
    return std::abs(twice) / 2;
}

// Counts what the window's backend draws: with `composing`, the frame's still first draws go
// into one picture as the window's do (FrameComposite), and the frame copies that picture
// instead of clearing; the still draws above what moves go into a second one (StillRun),
// copied where it holds pixels. Making a picture costs its clear and its draws once more.
class CountingBackend : public NullBackend {
  public:
    explicit CountingBackend(bool composing) : composing_(composing) {}
    double cleared = 0, copied = 0, pictures = 0, colours = 0;
    int frames = 0, made = 0;

    void beginFrame(const Color& c) override {
        NullBackend::beginFrame(c);
        composite_.begin(c);
        ++frames;
    }
    void setClip(const std::optional<Rect>& r) override { composite_.setClip(r); }
    void drawTriangles(const Texture* tex, const Vertex* v, int count, BlendMode blend,
                       bool silhouette) override {
        NullBackend::drawTriangles(tex, v, count, blend, silhouette);
        // Pictures are told apart by their address: none is freed while this runs.
        composite_.add(reinterpret_cast<uintptr_t>(tex), tex, v, count, blend, silhouette);
    }
    void endFrame() override {
        const double screen = double(kWidth) * kHeight;
        FrameComposite::Plan plan;
        if (composing_) plan = composite_.plan(screen);
        const auto& draws = composite_.draws();
        if (plan.use == FrameComposite::Use::Make) {
            ++made;
            cleared += screen;
            count(0, plan.still);
        }
        if (plan.use == FrameComposite::Use::None)
            cleared += screen;
        else
            copied += screen;
        const size_t from = plan.use == FrameComposite::Use::None ? 0 : plan.still;
        StillRun::Plan upper;
        if (composing_) upper = stillRun_.plan(composite_, from, kWidth, kHeight);
        if (upper.use == StillRun::Use::None) {
            count(from, draws.size());
            return;
        }
        if (upper.use == StillRun::Use::Make) {
            ++made;
            cleared += screen;
            count(upper.from, upper.to);
        }
        for (const Rect& r : stillRun_.cover()) copied += r.w * r.h;
        count(from, upper.from);
        count(upper.to, draws.size());
    }
    void reset() { cleared = copied = pictures = colours = 0, frames = made = 0; }

  private:
    void count(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const RecordedDraw& d = composite_.draws()[i];
            Rect r{0, 0, double(kWidth), double(kHeight)};
            if (d.clip) r = r.intersected(*d.clip);
            if (r.w <= 0 || r.h <= 0) continue;
            double area = 0;
            const Vertex* v = composite_.vertices().data() + d.first;
            for (int k = 0; k + 2 < d.count; k += 3) area += clippedArea(v + k, r);
            (d.texture ? pictures : colours) += area;
        }
    }
    bool composing_;
    FrameComposite composite_;
    StillRun stillRun_;
};

// One scene of the game, run on the virtual clock with a backend that only counts: the menu
// (mode -1) after the splash, or the game of a mode with its board filled and the rain on.
void BM_PixelsPerFrame(benchmark::State& state) {
    Log log(false);
    bench::ScratchDocuments documents;
    CommandLine cl;
    cl.headless = true;
    cl.mode = static_cast<int>(state.range(0));
    cl.seed = 7;
    cl.seedGiven = true;
    cl.documents = documents.path;
    StartupPlan plan;
    std::string error;
    if (!planStartup(cl, plan, error) || plan.content.screenWidth != kWidth ||
        plan.content.screenHeight != kHeight) {
        state.SkipWithError(error.empty() ? "the desktop screen is not 720 x 1280" : error.c_str());
        return;
    }
    EngineConfig ec;
    ec.content = plan.content;
    ec.assetRoot = GRIMTRAIL_TEST_ASSETS;
    ec.imageSuffix = plan.imageSuffix;
    ec.imageSetScale = plan.imageSetScale;
    auto owned = std::make_unique<CountingBackend>(state.range(1) != 0);
    CountingBackend& counter = *owned;
    Engine engine(std::make_unique<VirtualClock>(), std::move(owned), ec, log);
    auto game = startGame(engine, cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    game->state.isShowGameplayTut = false;
    for (const char* m : {"0", "1", "2", "3"}) game->state.helpShownByMode()[m] = true;
    // The menu shows at three seconds and its gradient has faded in by ten; a game opens at one
    // and its board and pictures have settled by ten as well.
    engine.advance(10000);
    if (cl.mode >= 0) {
        if (!game->gameBoard) {
            state.SkipWithError("the game scene did not open");
            return;
        }
        game->backgroundManager->enableRain(true);
        game->kivtimer->pauseAll();
        engine.advance(2000);
    }
    counter.reset();
    for (auto _ : state) engine.runFrame(true);
    const double screen = double(kWidth) * kHeight * std::max(1, counter.frames);
    state.counters["screens"] =
        (counter.cleared + counter.copied + counter.pictures + counter.colours) / screen;
    state.counters["clear"] = counter.cleared / screen;
    state.counters["copy"] = counter.copied / screen;
    state.counters["made"] = counter.made;
    state.counters["pictures"] = counter.pictures / screen;
    state.counters["colours"] = counter.colours / screen;
    state.SetLabel((cl.mode < 0 ? std::string("menu") : "mode " + std::to_string(cl.mode)) +
                   (state.range(1) ? ", still layers composed" : ", every layer drawn"));
}
// The menu, then modes 0 to 3 (Zombie Strike, Bone Collector, Score Panic, Time Attack); each
// drawn as before and with its still layers composed, over ten seconds of frames.
BENCHMARK(BM_PixelsPerFrame)
    ->ArgsProduct({{-1, 0, 1, 2, 3}, {0, 1}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
