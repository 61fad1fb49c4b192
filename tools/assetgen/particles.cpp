// The twelve particle descriptions (.pex) and their textures under images/effects/particles/.
// Angles and gravity are in the game's screen coordinates, y growing downwards: an angle of 90
// degrees points down, 270 up, and a positive gravity y pulls down.
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "art.h"
#include "generate.h"

namespace assetgen {

namespace {

// Writes each particle effect as an XML description and a PNG texture for it to use. Records
// filled from shared defaults are turned into text and saved by a single job, while each texture
// gets a job of its own that draws it with a small Cairo function. The two halves meet only in the
// texture's file name, so a name changed in a record must change in the texture table too. Twelve
// descriptions use eleven textures, as both pumpkin fires share one. The jobs share no state and
// may run in any order.
constexpr const char* kDir = "images/effects/particles/";

// Channels run from 0 to 1. The same type holds a colour and the spread around it, so a variance
// of all zeros means no variation.
struct Colour4 {
    double r, g, b, a;
};

// One effect. The defaults give a short burst of white particles that shrink and fade, and a
// description sets just what differs. Defaults are written to the file as well, so changing one
// here changes every effect that does not override it.
struct Pex {
    std::string name, texture;
    int emitterType = 0;  // 0 gravity, 1 radial
    // A duration of -1 marks an effect that keeps emitting, as the endless pumpkin fire does;
    // positive values are seconds.
    double maxParticles = 50, duration = 0.2;
    double life = 1, lifeVar = 0.2;
    double posVarX = 0, posVarY = 0;
    // A variance reaches to both sides of its value, so 0 with 180 covers the full circle.
    double angle = 0, angleVar = 180;
    double speed = 100, speedVar = 30;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangAccel = 0, tangAccelVar = 0;
    double startSize = 20, startSizeVar = 5, finishSize = 5, finishSizeVar = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    // The finish alpha of 0 makes particles fade out instead of vanishing at the end of their
    // life.
    Colour4 start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    int blendSrc = 770, blendDst = 1;  // additive
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    double rotatePerSecond = 0, rotatePerSecondVar = 0;
};

// Gives up to six significant digits without trailing zeros: 0.35 stays 0.35, 1.0 becomes 1 and
// 770 stays 770. From a million upwards the stream would switch to exponent form.
std::string num(double v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

// Writes all the fields except the name, which serves as the file name. The texture name goes in
// unescaped, so it must hold no quotes, ampersands or angle brackets.
std::string pexXml(const Pex& p) {
    std::ostringstream x;
    // These three helpers cover the element shapes in use: a single value, an x and y pair, and a
    // colour with four channels.
    auto scalar = [&](const char* tag, double v) {
        x << "  <" << tag << " value=\"" << num(v) << "\"/>\n";
    };
    auto vec = [&](const char* tag, double vx, double vy) {
        x << "  <" << tag << " x=\"" << num(vx) << "\" y=\"" << num(vy) << "\"/>\n";
    };
    auto colour = [&](const char* tag, const Colour4& c) {
        x << "  <" << tag << " red=\"" << num(c.r) << "\" green=\"" << num(c.g) << "\" blue=\""
          << num(c.b) << "\" alpha=\"" << num(c.a) << "\"/>\n";
    };
    x << "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n";
    x << "  <texture name=\"" << p.texture << "\"/>\n";
    // The source stays at the origin, so only the variance below spreads the particles' starting
    // points.
    vec("sourcePosition", 0, 0);
    vec("sourcePositionVariance", p.posVarX, p.posVarY);
    scalar("speed", p.speed);
    scalar("speedVariance", p.speedVar);
    // XML names are case-sensitive, and this tag has a capital S where the variance tag has a
    // small one, so keep both spellings as they are.
    scalar("particleLifeSpan", p.life);
    scalar("particleLifespanVariance", p.lifeVar);
    scalar("angle", p.angle);
    scalar("angleVariance", p.angleVar);
    vec("gravity", p.gravityX, p.gravityY);
    scalar("radialAcceleration", p.radialAccel);
    scalar("radialAccelVariance", p.radialAccelVar);
    scalar("tangentialAcceleration", p.tangAccel);
    scalar("tangentialAccelVariance", p.tangAccelVar);
    colour("startColor", p.start);
    colour("startColorVariance", p.startVar);
    colour("finishColor", p.finish);
    colour("finishColorVariance", p.finishVar);
    scalar("maxParticles", p.maxParticles);
    scalar("startParticleSize", p.startSize);
    scalar("startParticleSizeVariance", p.startSizeVar);
    scalar("finishParticleSize", p.finishSize);
    scalar("finishParticleSizeVariance", p.finishSizeVar);
    scalar("duration", p.duration);
    scalar("emitterType", p.emitterType);
    scalar("maxRadius", p.maxRadius);
    scalar("maxRadiusVariance", p.maxRadiusVar);
    scalar("minRadius", p.minRadius);
    scalar("minRadiusVariance", p.minRadiusVar);
    scalar("rotatePerSecond", p.rotatePerSecond);
    scalar("rotatePerSecondVariance", p.rotatePerSecondVar);
    scalar("blendFuncSource", p.blendSrc);
    scalar("blendFuncDestination", p.blendDst);
    scalar("rotationStart", p.rotStart);
    scalar("rotationStartVariance", p.rotStartVar);
    scalar("rotationEnd", p.rotEnd);
    scalar("rotationEndVariance", p.rotEndVar);
    x << "</particleEmitterConfig>\n";
    return x.str();
}

// Builds the list afresh on each call. Every block starts from a new Pex, so no setting carries
// over from one effect to the next.
std::vector<Pex> descriptions() {
    std::vector<Pex> all;
    {  // A quick pop of soft sparks; the game sets the start colour to the piece's colour.
        Pex p{"piece-destroy", "piece-destroy.png"};
        p.maxParticles = 40, p.duration = 0.12, p.life = 0.6, p.lifeVar = 0.25;
        // Over a life of 0.6 seconds gravity adds 156 to the downward speed, more than the launch
        // speed of 130, so even sparks thrown straight up end up falling.
        p.speed = 130, p.speedVar = 50, p.gravityY = 260;
        p.startSize = 18, p.startSizeVar = 6, p.finishSize = 3;
        p.start = {1, 1, 1, 1}, p.finish = {1, 1, 1, 0};
        all.push_back(p);
    }
    {  // A fiery blast that slows down as it spreads.
        Pex p{"bomb-explode", "bomb-explode.png"};
        p.maxParticles = 140, p.duration = 0.25, p.life = 0.9, p.lifeVar = 0.35;
        // A negative radial acceleration pulls back towards the centre. Over 0.9 seconds it takes
        // 162 off the launch speed of 220, so a typical particle slows to 58 without turning back.
        p.speed = 220, p.speedVar = 90, p.radialAccel = -180, p.radialAccelVar = 40;
        p.posVarX = 6, p.posVarY = 6;
        p.startSize = 42, p.startSizeVar = 12, p.finishSize = 10, p.finishSizeVar = 4;
        p.rotStartVar = 180, p.rotEnd = 180, p.rotEndVar = 90;
        p.start = {1, 0.75, 0.25, 1}, p.startVar = {0, 0.15, 0.1, 0};
        p.finish = {0.6, 0.1, 0.05, 0};
        all.push_back(p);
    }
    {  // The flame trail behind a flying projectile.
        Pex p{"projectile", "projectile.png"};
        p.maxParticles = 70, p.duration = -1, p.life = 0.35, p.lifeVar = 0.12;
        // An angle of 180 degrees points left, so the trail streams behind something moving right,
        // within a cone from 155 to 205 degrees.
        p.speed = 30, p.speedVar = 15, p.angle = 180, p.angleVar = 25;
        p.startSize = 20, p.startSizeVar = 4, p.finishSize = 4;
        p.start = {1, 0.85, 0.35, 1}, p.finish = {1, 0.25, 0.05, 0};
        all.push_back(p);
    }
    {  // Golden sparkles bursting out when a cross destroyer fires.
        Pex p{"projectile-burst", "projectile-burst.png"};
        p.maxParticles = 60, p.duration = 0.2, p.life = 0.8, p.lifeVar = 0.3;
        // The inward pull takes 96 off the speed of 160 over 0.8 seconds, so the sparkles slow
        // down but keep moving outwards.
        p.speed = 160, p.speedVar = 60, p.radialAccel = -120;
        p.startSize = 22, p.startSizeVar = 6, p.finishSize = 2;
        p.rotStartVar = 90, p.rotEnd = 270, p.rotEndVar = 90;
        p.start = {1, 0.95, 0.55, 1}, p.finish = {1, 0.5, 0.1, 0};
        all.push_back(p);
    }
    {  // Ice shards tumbling down, drawn with normal blending so they read as solid ice.
        Pex p{"frozen-piece-destroy-1", "frozen-piece-destroy-1.png"};
        p.maxParticles = 24, p.duration = 0.1, p.life = 0.9, p.lifeVar = 0.3;
        // Launch angles run from 200 to 340 degrees, all above the horizontal. Gravity of 420
        // stops a shard sent straight up at 120 after about 0.29 seconds, and then it tumbles
        // down.
        p.speed = 120, p.speedVar = 45, p.angle = 270, p.angleVar = 70, p.gravityY = 420;
        p.startSize = 14, p.startSizeVar = 4, p.finishSize = 8, p.finishSizeVar = 2;
        p.rotStartVar = 180, p.rotEnd = 360, p.rotEndVar = 180;
        p.start = {0.85, 0.95, 1, 1}, p.startVar = {0.1, 0.05, 0, 0};
        p.finish = {0.6, 0.85, 1, 0};
        p.blendDst = 771;
        all.push_back(p);
    }
    {  // A puff of frost mist that lingers where the ice was.
        Pex p{"frozen-piece-destroy-2", "frozen-piece-destroy-2.png"};
        p.maxParticles = 30, p.duration = 0.2, p.life = 1.1, p.lifeVar = 0.3;
        p.speed = 40, p.speedVar = 20, p.posVarX = 10, p.posVarY = 10;
        // The puff doubles in size while its alpha falls from 0.7 to 0, so it seems to thin out
        // rather than shrink away.
        p.startSize = 22, p.startSizeVar = 6, p.finishSize = 44, p.finishSizeVar = 8;
        p.start = {0.8, 0.93, 1, 0.7}, p.finish = {0.6, 0.8, 1, 0};
        all.push_back(p);
    }
    {  // Flames licking up out of a pumpkin, forever.
        Pex p{"pumpkin-fire", "pumpkin-fire.png"};
        p.maxParticles = 60, p.duration = -1, p.life = 0.7, p.lifeVar = 0.25;
        // Negative gravity pulls upwards: a flame starting at 45 gains 28 over 0.7 seconds, so it
        // speeds up as it rises.
        p.speed = 45, p.speedVar = 15, p.angle = 270, p.angleVar = 12, p.gravityY = -40;
        p.posVarX = 7, p.posVarY = 2;
        p.startSize = 20, p.startSizeVar = 5, p.finishSize = 5, p.finishSizeVar = 2;
        // With a mean of zero this pushes some flames to one side and some to the other, which
        // makes the column waver without leaning.
        p.tangAccelVar = 20;
        p.start = {1, 0.75, 0.2, 1}, p.startVar = {0, 0.1, 0.1, 0};
        p.finish = {0.8, 0.15, 0.05, 0};
        all.push_back(p);
    }
    {  // The same fire flaring up high at a level's end.
        Pex p{"pumpkin-fire-burst", "pumpkin-fire.png"};
        p.maxParticles = 120, p.duration = 0.6, p.life = 1.0, p.lifeVar = 0.3;
        // Here gravity pulls down and brakes the flare, from 150 to about 90 over its one second
        // of life.
        p.speed = 150, p.speedVar = 50, p.angle = 270, p.angleVar = 30, p.gravityY = 60;
        p.posVarX = 8;
        p.startSize = 28, p.startSizeVar = 8, p.finishSize = 6;
        p.start = {1, 0.85, 0.3, 1}, p.startVar = {0, 0.1, 0.1, 0};
        p.finish = {0.9, 0.2, 0.05, 0};
        all.push_back(p);
    }
    {  // Ghosts drifting up around the Play button, circling lazily.
        Pex p{"menu-ghost", "menu-ghost.png"};
        p.maxParticles = 6, p.duration = -1, p.life = 4, p.lifeVar = 1;
        p.speed = 18, p.speedVar = 6, p.angle = 270, p.angleVar = 40;
        // Ghosts start up to 60 to either side of the source, a band 120 wide like the Play
        // button's frame.
        p.posVarX = 60, p.posVarY = 20, p.tangAccel = 4, p.tangAccelVar = 6;
        // They grow from about 30 to 46 while fading to nothing, so they dissolve as they rise.
        p.startSize = 30, p.startSizeVar = 8, p.finishSize = 46, p.finishSizeVar = 8;
        p.rotStartVar = 15, p.rotEndVar = 25;
        p.start = {0.85, 0.95, 1, 0.65}, p.finish = {0.7, 0.8, 1, 0};
        p.blendDst = 771;
        all.push_back(p);
    }
    {  // A ball of fire with a short flame tail.
        Pex p{"fireball", "fireball.png"};
        p.maxParticles = 90, p.duration = -1, p.life = 0.35, p.lifeVar = 0.1;
        // Sparks leave in all directions but cover only about 9 units in their 0.35 seconds, so
        // they stay together as a ball.
        p.speed = 25, p.speedVar = 15, p.angle = 0, p.angleVar = 180;
        p.posVarX = 3, p.posVarY = 3;
        p.startSize = 30, p.startSizeVar = 6, p.finishSize = 6;
        p.start = {1, 0.7, 0.25, 1}, p.finish = {0.9, 0.15, 0.05, 0};
        all.push_back(p);
    }
    {  // The fireball's splash of flame and embers.
        Pex p{"fireball-impact", "fireball-impact.png"};
        p.maxParticles = 90, p.duration = 0.2, p.life = 0.8, p.lifeVar = 0.3;
        // The pull takes 120 off the launch speed of 170 over 0.8 seconds, while gravity adds 96
        // downwards, so the splash stops spreading and sinks.
        p.speed = 170, p.speedVar = 70, p.radialAccel = -150, p.gravityY = 120;
        p.startSize = 30, p.startSizeVar = 8, p.finishSize = 4;
        p.rotStartVar = 180, p.rotEndVar = 180;
        p.start = {1, 0.8, 0.3, 1}, p.finish = {0.7, 0.1, 0.05, 0};
        all.push_back(p);
    }
    {  // Rain falling from the top edge; the game sets the x variance to the screen width.
        Pex p{"rain", "rain.png"};
        p.maxParticles = 160, p.duration = -1, p.life = 1.4, p.lifeVar = 0.2;
        // Ten degrees past straight down slants the fall to the left. With gravity a drop covers
        // roughly 900 units in its 1.4 seconds, so shortening the life or lowering the speed makes
        // the rain stop higher up.
        p.speed = 520, p.speedVar = 80, p.angle = 100, p.angleVar = 2;
        p.posVarX = 200, p.posVarY = 0, p.gravityY = 200;
        p.startSize = 24, p.startSizeVar = 6, p.finishSize = 24, p.finishSizeVar = 6;
        p.rotStart = 10, p.rotEnd = 10;  // lean with the slant of the fall
        p.start = {0.7, 0.8, 1, 0.55}, p.startVar = {0, 0, 0, 0.15};
        // The alpha stays above zero to the end, so drops remain visible for the whole fall.
        p.finish = {0.7, 0.8, 1, 0.35};
        p.blendDst = 771;
        all.push_back(p);
    }
    return all;
}

// Textures are white or near white: the descriptions give the colours.
void softDot(cairo_t* cr, double s) {
    // The gradient reaches zero alpha at half the size, just touching the edges. Beyond that Cairo
    // repeats the last stop, so the corners stay clear although the whole square is painted.
    cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    // The stops give a bright core with a wide faint skirt: at 32 pixels alpha is 0.85 at 4 pixels
    // from the centre and 0.3 at 9.6.
    cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// The seed affects only the blob sizes, as their positions are fixed, and callers pass different
// seeds to get different edges.
void fireTexture(cairo_t* cr, double s, uint32_t seed) {
    // A soft puff with a lumpy edge made of overlapping blobs.
    Rng rng(seed);
    for (int i = 0; i < 7; ++i) {
        // Seven centres stand about 51 degrees apart on a ring; in a 64-pixel texture they lie 7.7
        // pixels from the middle.
        const double a = i * 2 * M_PI / 7, d = s * 0.12;
        const double cx = s / 2 + std::cos(a) * d, cy = s / 2 + std::sin(a) * d;
        // The largest blob reaches 0.12 + 0.36 = 0.48 of the size from the middle, just short of
        // the edge, so none is cut off.
        cairo_pattern_t* p =
            cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * rng.uniform(0.28, 0.36));
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.7, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    // Painted last, the dot makes the centre solid white and hides the seams where the blobs
    // overlap.
    softDot(cr, s);
}

void flameTexture(cairo_t* cr, double s) {
    // A teardrop flame pointing up.
    cairo_save(cr);
    // The outline runs from the tip down the right side, round the base and back up the left.
    // Paired x values add up to 1, such as 0.62 and 0.38, which keeps the flame symmetrical.
    cairo_move_to(cr, s / 2, s * 0.05);
    cairo_curve_to(cr, s * 0.62, s * 0.35, s * 0.9, s * 0.5, s * 0.82, s * 0.72);
    cairo_curve_to(cr, s * 0.75, s * 0.95, s * 0.25, s * 0.95, s * 0.18, s * 0.72);
    cairo_curve_to(cr, s * 0.1, s * 0.5, s * 0.38, s * 0.35, s / 2, s * 0.05);
    cairo_close_path(cr);
    // The clip confines the paint below to the outline. It stays in force until the restore at the
    // end, which is why the state was saved.
    cairo_clip(cr);
    // The bright point lies lower than the centre of the outer circle, so the fade is stretched
    // upwards. The circle's top is at 0.6 - 0.55 = 0.05, exactly the tip, where the flame becomes
    // fully clear.
    cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s * 0.7, 0, s / 2, s * 0.6, s * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.95, 0.8, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.7, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void sparkTexture(cairo_t* cr, double s) {
    softDot(cr, s);
    // The narrow four-pointed star goes over the dot, so its rays stay sharp against the soft
    // glow.
    starPath(cr, s / 2, s / 2, s / 2, s * 0.08, 4, 0);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

void shardTexture(cairo_t* cr, double s) {
    polygonPath(
        cr, {{s * 0.5, s * 0.05}, {s * 0.8, s * 0.45}, {s * 0.55, s * 0.95}, {s * 0.22, s * 0.55}});
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, s, s);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.85, 1, 0.9);
    cairo_set_source(cr, p);
    // The path is kept after the fill so that the outline below can stroke the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, {0.3, 0.55, 0.85, 1});
    // Line widths scale with the texture: 1.6 pixels for the outline at a size of 32 and 1.28 for
    // the highlight.
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.5, s * 0.12);
    cairo_line_to(cr, s * 0.45, s * 0.6);
    setColor(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

void mistTexture(cairo_t* cr, double s) {
    softDot(cr, s);
    drawSnowflake(cr, s / 2, s / 2, s * 0.3, {1, 1, 1, 0.9}, s * 0.05);
}

void ghostTexture(cairo_t* cr, double s) {
    // A wisp of a ghost: solid at the head, fading out towards its ragged tail.
    const double cx = s / 2, cy = s * 0.4, r = s * 0.26;
    cairo_move_to(cr, cx - r, cy + r * 1.9);
    cairo_line_to(cr, cx - r, cy);
    // With y growing downwards, going from pi to 2 pi passes over the top, which makes the round
    // head.
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r, cy + r * 1.9);
    // Each scallop is half a radius wide, so four span the full width of two radii and end where
    // the outline began. Their control points sit higher than the ends, which lifts the hem
    // between its points.
    for (int i = 0; i < 4; ++i) {
        const double x0 = cx + r - i * r / 2;
        cairo_curve_to(cr, x0 - r * 0.12, cy + r * 1.5, x0 - r * 0.38, cy + r * 1.5, x0 - r / 2,
                       cy + r * 1.9);
    }
    cairo_close_path(cr);
    // The gradient runs from the crown to the hem and ends clear, so the ragged edge melts away
    // instead of being cut.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - r, 0, cy + r * 1.9);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // This colour serves both eyes and the mouth, since nothing below sets another.
    setColor(cr, {0.15, 0.15, 0.25, 0.85});
    for (int sx : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx + sx * r * 0.38, cy - r * 0.05);
        cairo_scale(cr, r * 0.16, r * 0.24);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Scaling a unit circle gives an oval eye. The finished path keeps its shape after the
        // restore, and the next eye starts from an unscaled frame.
        cairo_restore(cr);
        // Filling also clears the path, so no line joins this eye to the next shape.
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.45);
    cairo_scale(cr, r * 0.13, r * 0.18);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
}

void impactTexture(cairo_t* cr, double s) {
    fireTexture(cr, s, 77);
    // The half-clear star adds eight rays over the puff without hiding its lumps.
    starPath(cr, s / 2, s / 2, s * 0.45, s * 0.15, 8, 0);
    setColor(cr, {1, 1, 1, 0.5});
    cairo_fill(cr);
}

void rainTexture(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    // The streak goes from clear at the top to solid at the bottom, so a falling drop leads with
    // its bright end.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 1);
    cairo_set_source(cr, p);
    // The streak is two pixels wide and centred: in an 8-pixel texture it covers x from 3 to 5.
    roundedRect(cr, w / 2 - 1, 0, 2, h, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

// Only queues work; nothing is drawn or written until the jobs run. They hold copies of the folder
// path, because they outlive this call.
void addParticleTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    const std::filesystem::path dir = out / kDir;
    tasks.push_back([dir] {
        std::filesystem::create_directories(dir);
        for (const Pex& p : descriptions()) {
            // Binary mode keeps line ends as single newlines on every platform, so the output does
            // not vary with the system.
            std::ofstream f(dir / (p.name + ".pex"), std::ios::binary);
            f << pexXml(p);
            // A stream that failed to open is also in a failed state, so this check covers that
            // too. The throw ends the job, leaving later descriptions unwritten.
            if (!f) throw std::runtime_error("cannot write " + p.name + ".pex");
        }
    });
    // The width and height set the picture's size, while the drawing function carries its own copy
    // of the size, so change both together.
    struct Tex {
        const char* file;
        int w, h;
        DrawFn draw;
    };
    const std::vector<Tex> textures = {
        {"piece-destroy.png", 32, 32, [](cairo_t* cr) { softDot(cr, 32); }},
        {"bomb-explode.png", 64, 64, [](cairo_t* cr) { fireTexture(cr, 64, 11); }},
        {"projectile.png", 32, 32, [](cairo_t* cr) { softDot(cr, 32); }},
        {"projectile-burst.png", 32, 32, [](cairo_t* cr) { sparkTexture(cr, 32); }},
        {"frozen-piece-destroy-1.png", 32, 32, [](cairo_t* cr) { shardTexture(cr, 32); }},
        {"frozen-piece-destroy-2.png", 32, 32, [](cairo_t* cr) { mistTexture(cr, 32); }},
        {"pumpkin-fire.png", 32, 32, [](cairo_t* cr) { flameTexture(cr, 32); }},
        {"menu-ghost.png", 64, 64, [](cairo_t* cr) { ghostTexture(cr, 64); }},
        {"fireball.png", 32, 32, [](cairo_t* cr) { fireTexture(cr, 32, 23); }},
        {"fireball-impact.png", 64, 64, [](cairo_t* cr) { impactTexture(cr, 64); }},
        {"rain.png", 8, 32, [](cairo_t* cr) { rainTexture(cr, 8, 32); }},
    };
    // Each job takes a copy of its table row, since the table is gone once this function returns.
    for (const Tex& t : textures)
        tasks.push_back([dir, t] { writePicture(dir / t.file, t.w, t.h, t.draw); });
}

}  // namespace assetgen
