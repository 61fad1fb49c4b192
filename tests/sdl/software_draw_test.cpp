// The headless backend's own pixel loops against the software renderer they stand in for: the
// same quads drawn both ways must give the same picture, to the edge pixels of turned ones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/render-context.h"
#include "sdl/sdl-backend.h"

namespace grimtrail {
namespace {

// Large enough that no quad in these tests reaches the bottom right pixel, which the tests read as
// the background colour. The upright ones end at x = 213 or before, and a turned one stays within
// 75 pixels of its centre at (110, 105).
constexpr int kSize = 240;

// One software renderer on its own surface; `direct` lets the backend reach the surface.
struct Canvas {
    Log log{false};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;

    explicit Canvas(bool direct) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        backend = std::make_unique<SdlBackend>(renderer, "", log);
        // Without this call the backend knows only the renderer and has to draw through it, which
        // makes that canvas the reference.
        if (direct) backend->setSoftwareTarget(surface);
    }
    // The backend uses the renderer, and the renderer draws into the surface, so they are released
    // in that order, users first.
    ~Canvas() {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    uint32_t at(int x, int y) const {
        // The pitch is in bytes, and dividing by 4 turns it into pixels. With a pitch of 960, the
        // pixel (3, 2) is at 2 * 960 / 4 + 3 = 483.
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};

std::string asset(const std::string& name) {
    return (std::filesystem::path(GRIMTRAIL_TEST_ASSETS) / name).string();
}

struct Case {
    const char* name;
    const char* picture;  // nullptr: a plain colour
    double x, y, w, h, turn;
    float uv[4];
    Color colour;
    BlendMode blend;
    bool clipped;
};

// The quad as RenderContext::drawQuad lays it out, centred on (x + w/2, y + h/2), turned by
// `turn` degrees.
void draw(Canvas& c, const Texture* tex, const Case& k) {
    const double cx = k.x + k.w / 2, cy = k.y + k.h / 2, a = k.turn * M_PI / 180;
    // Turns an offset from the centre. As y grows downwards, a positive angle turns clockwise: at
    // 90 degrees the offset (60, -45), the top right corner, becomes (45, 60), at the lower right.
    auto corner = [&](double dx, double dy) {
        return Point{cx + dx * std::cos(a) - dy * std::sin(a),
                     cy + dx * std::sin(a) + dy * std::cos(a)};
    };
    // The corners go round the quad from the top left: top right, bottom right, bottom left.
    const Point p[4] = {corner(-k.w / 2, -k.h / 2), corner(k.w / 2, -k.h / 2),
                        corner(k.w / 2, k.h / 2), corner(-k.w / 2, k.h / 2)};
    const Color cs[4] = {k.colour, k.colour, k.colour, k.colour};
    c.backend->beginFrame({0.2, 0.3, 0.4, 1});
    // The clip keeps the middle third of the width. The clipped fill, 150 wide from x = 20, shows
    // only from 70 to 120, while the clipped sprite's bounds fall between whole pixels.
    if (k.clipped) c.backend->setClip(Rect{k.x + k.w / 3, k.y, k.w / 3, k.h});
    RenderContext ctx(*c.backend, 1);
    ctx.drawQuad(tex, p, cs, k.uv, k.blend, false);
    c.backend->setClip(std::nullopt);
    // SDL may queue draw commands, so the queue is emptied before anyone reads the surface.
    // Otherwise the reference picture could still lack the quad.
    SDL_RenderFlush(c.renderer);
}

TEST(SoftwareDraw, TheBackendsOwnLoopsDrawWhatTheRendererWould) {
    // No subsystem is needed, as a software renderer on a plain surface has no window.
    SDL_Init(0);
    const float whole[4] = {0, 0, 1, 1};
    const float part[4] = {0.25f, 0.125f, 0.4375f, 0.3125f};
    // None of these quads is turned, so even their edge pixels must agree within the small limit
    // below. The fractional positions and sizes make both ways round the same edges.
    const Case cases[] = {
        {"opaque fill",
         nullptr,
         20.3,
         30.6,
         120,
         90,
         0,
         {0, 0, 1, 1},
         {0.9, 0.1, 0.2, 1},
         BlendMode::Normal,
         false},
        {"see-through fill",
         nullptr,
         20,
         30,
         121.5,
         90.2,
         0,
         {0, 0, 1, 1},
         {0.9, 0.8, 0.2, 0.4},
         BlendMode::Normal,
         false},
        {"clipped fill",
         nullptr,
         20,
         30,
         150,
         90,
         0,
         {0, 0, 1, 1},
         {1, 1, 1, 1},
         BlendMode::Normal,
         true},
        {"sprite at 0.9",
         "images/game/game-assets@2x.png",
         17.5,
         40.2,
         172.8,
         172.8,
         0,
         {part[0], part[1], part[2], part[3]},
         {1, 1, 1, 1},
         BlendMode::Normal,
         false},
        {"tinted sprite at 1.3",
         "images/game/game-assets@2x.png",
         10,
         10,
         200,
         150,
         0,
         {part[0], part[1], part[2], part[3]},
         {0.5, 0.9, 1, 0.7},
         BlendMode::Normal,
         false},
        {"additive particle",
         "images/effects/particles/bomb-explode@2x.png",
         60.4,
         50.7,
         77,
         77,
         0,
         {whole[0], whole[1], whole[2], whole[3]},
         {1, 0.6, 0.2, 0.8},
         BlendMode::Additive,
         false},
        {"clipped sprite",
         "images/game/game-assets@2x.png",
         10,
         10,
         200,
         150,
         0,
         {part[0], part[1], part[2], part[3]},
         {1, 1, 1, 1},
         BlendMode::Normal,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas own(true), renderer(false);
        // An SDL texture belongs to the renderer that made it, so each canvas loads its own copy.
        // Being declared after the canvases, the textures are also released before them.
        std::shared_ptr<Texture> a, b;
        if (k.picture) {
            a = own.backend->loadTexture(asset(k.picture));
            b = renderer.backend->loadTexture(asset(k.picture));
            ASSERT_TRUE(a && b);
        }
        draw(own, a.get(), k);
        draw(renderer, b.get(), k);
        int worst = 0, changed = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint32_t p = own.at(x, y), q = renderer.at(x, y);
                int d = 0;
                // All four channels count here, alpha included, and the largest gap is kept.
                // 0xFF336699 against 0xFF34659B differs by 0, 1, 1 and 2, so d is 2.
                for (int shift = 0; shift < 32; shift += 8)
                    d = std::max(d, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
                worst = std::max(worst, d);
                // Two empty canvases would agree perfectly. Counting the pixels that differ from
                // the background corner rules out a pass where nothing was drawn.
                changed += p != own.at(kSize - 1, kSize - 1);
            }
        }
        // Rounding in the blend equations, nothing more.
        EXPECT_LE(worst, 3);
        EXPECT_GT(changed, 500) << "the quad was not drawn";
    }
}

TEST(SoftwareDraw, TurnedQuadsCoverTheSamePixelsUpToTheirEdges) {
    SDL_Init(0);
    // The angles give a shallow slope, a steep one, and a quad almost upside down whose edges are
    // nearly level.
    for (double turn : {10.0, 33.0, 181.0}) {
        // The cast gives the list a single element type; a bare nullptr beside a string literal
        // would not compile here.
        for (const char* picture :
             {static_cast<const char*>(nullptr), "images/effects/particles/bomb-explode@2x.png"}) {
            SCOPED_TRACE(std::to_string(turn) + (picture ? " textured" : " plain"));
            const Case k{"turned",
                         picture,
                         50,
                         60,
                         120,
                         90,
                         turn,
                         {0, 0, 1, 1},
                         {0.8, 0.7, 0.6, 0.9},
                         BlendMode::Normal,
                         false};
            Canvas own(true), renderer(false);
            std::shared_ptr<Texture> a, b;
            if (picture) {
                a = own.backend->loadTexture(asset(picture));
                b = renderer.backend->loadTexture(asset(picture));
                ASSERT_TRUE(a && b);
            }
            draw(own, a.get(), k);
            draw(renderer, b.get(), k);
            int far = 0, drawn = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const uint32_t p = own.at(x, y), q = renderer.at(x, y);
                    // Counted on the reference canvas, so it proves that there was a quad to
                    // match. If the backend's own loops drew nothing, `far` would show it: the
                    // plain quad's red is about 189 over a background of 51, a gap well above 40
                    // on some 10800 pixels.
                    drawn += q != renderer.at(kSize - 1, kSize - 1);
                    int d = 0;
                    // Stops before bit 24, so alpha is left out and only the visible colour is
                    // compared.
                    for (int shift = 0; shift < 24; shift += 8)
                        d = std::max(d,
                                     std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
                    // Smaller gaps, such as slightly different sampling inside the picture, are
                    // let through. What counts is a pixel that one way covers and the other does
                    // not.
                    far += d > 40;
                }
            }
            ASSERT_GT(drawn, 2000);
            // Only edge pixels may differ: the outline of 420 pixels, not the 10800 inside.
            EXPECT_LT(far, 600);
        }
    }
}

}  // namespace
}  // namespace grimtrail
