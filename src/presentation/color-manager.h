// The colour set of the day (`colorManager`): each time the menu is built it picks one of eight
// sets, from a darker family by day (07:00 to 17:59 local time) and a brighter one by night. The
// board's background tiles and the clock disc take the background colour, the HUD texts the two
// text colours.
#pragma once
#include <array>

#include "platform/geometry.h"
#include "platform/random.h"

namespace grimtrail {

class Engine;

inline constexpr int COLOR_SET_COUNT = 8;
// Local hours from DAY_START_HOUR to DAY_END_HOUR, both included, are day.
inline constexpr int DAY_START_HOUR = 7;
inline constexpr int DAY_END_HOUR = 17;

using ColorTable = std::array<Color, COLOR_SET_COUNT>;

// The text colours. The names only number the sets; they do not describe the shades.
inline constexpr Color DARK_RED_TEXT_1{0.09, 0.263, 0.408, 1};
inline constexpr Color DARK_GREEN_TEXT_1{0.333, 0.082, 0.243, 1};
inline constexpr Color DARK_BLUE_TEXT_1{0.475, 0.251, 0.157, 1};
inline constexpr Color DARK_ORANGE_TEXT_1{0.075, 0.533, 0.431, 1};
inline constexpr Color DARK_YELLOW_TEXT_1{0.4, 0.125, 0.533, 1};
inline constexpr Color DARK_PURPLE_TEXT_1{0.294, 0.475, 0.2, 1};
inline constexpr Color DARK_CYAN_TEXT_1{0.475, 0.094, 0, 1};
inline constexpr Color DARK_PINK_TEXT_1{0.212, 0.482, 0.325, 1};

inline constexpr Color DARK_RED_TEXT_2{0.102, 0.408, 0.09, 1};
inline constexpr Color DARK_GREEN_TEXT_2{0.333, 0.173, 0.082, 1};
inline constexpr Color DARK_BLUE_TEXT_2{0.38, 0.475, 0.157, 1};
inline constexpr Color DARK_ORANGE_TEXT_2{0.075, 0.408, 0.533, 1};
inline constexpr Color DARK_YELLOW_TEXT_2{0.125, 0.259, 0.533, 1};
inline constexpr Color DARK_PURPLE_TEXT_2{0.475, 0.38, 0.2, 1};
inline constexpr Color DARK_CYAN_TEXT_2{0.38, 0.475, 0, 1};
inline constexpr Color DARK_PINK_TEXT_2{0.212, 0.482, 0.463, 1};

inline constexpr Color BRIGHT_RED_TEXT_1{0.204, 0.773, 0.765, 1};
inline constexpr Color BRIGHT_GREEN_TEXT_1{0.576, 0.302, 0.749, 1};
inline constexpr Color BRIGHT_BLUE_TEXT_1{0.824, 0.733, 0.275, 1};
inline constexpr Color BRIGHT_ORANGE_TEXT_1{0.243, 0.678, 0.871, 1};
inline constexpr Color BRIGHT_YELLOW_TEXT_1{0.173, 0.357, 0.906, 1};
inline constexpr Color BRIGHT_PURPLE_TEXT_1{0.969, 0.765, 0.306, 1};
inline constexpr Color BRIGHT_CYAN_TEXT_1{0.937, 0.439, 0.345, 1};
inline constexpr Color BRIGHT_PINK_TEXT_1{0.314, 0.922, 0.522, 1};

inline constexpr Color BRIGHT_RED_TEXT_2{0.204, 0.212, 0.773, 1};
inline constexpr Color BRIGHT_GREEN_TEXT_2{0.749, 0.302, 0.475, 1};
inline constexpr Color BRIGHT_BLUE_TEXT_2{0.639, 0.824, 0.275, 1};
inline constexpr Color BRIGHT_ORANGE_TEXT_2{0.435, 0.243, 0.871, 1};
inline constexpr Color BRIGHT_YELLOW_TEXT_2{0.906, 0.173, 0.357, 1};
inline constexpr Color BRIGHT_PURPLE_TEXT_2{0.51, 0.969, 0.306, 1};
inline constexpr Color BRIGHT_CYAN_TEXT_2{0.843, 0.937, 0.345, 1};
inline constexpr Color BRIGHT_PINK_TEXT_2{0.314, 0.714, 0.922, 1};

// Entry n - 1 belongs to set n.
inline constexpr ColorTable DARK_TEXT_COLORS_1{
    DARK_RED_TEXT_1,    DARK_GREEN_TEXT_1,  DARK_BLUE_TEXT_1, DARK_ORANGE_TEXT_1,
    DARK_YELLOW_TEXT_1, DARK_PURPLE_TEXT_1, DARK_CYAN_TEXT_1, DARK_PINK_TEXT_1};
inline constexpr ColorTable DARK_TEXT_COLORS_2{
    DARK_RED_TEXT_2,    DARK_GREEN_TEXT_2,  DARK_BLUE_TEXT_2, DARK_ORANGE_TEXT_2,
    DARK_YELLOW_TEXT_2, DARK_PURPLE_TEXT_2, DARK_CYAN_TEXT_2, DARK_PINK_TEXT_2};
inline constexpr ColorTable BRIGHT_TEXT_COLORS_1{
    BRIGHT_RED_TEXT_1,    BRIGHT_GREEN_TEXT_1,  BRIGHT_BLUE_TEXT_1, BRIGHT_ORANGE_TEXT_1,
    BRIGHT_YELLOW_TEXT_1, BRIGHT_PURPLE_TEXT_1, BRIGHT_CYAN_TEXT_1, BRIGHT_PINK_TEXT_1};
inline constexpr ColorTable BRIGHT_TEXT_COLORS_2{
    BRIGHT_RED_TEXT_2,    BRIGHT_GREEN_TEXT_2,  BRIGHT_BLUE_TEXT_2, BRIGHT_ORANGE_TEXT_2,
    BRIGHT_YELLOW_TEXT_2, BRIGHT_PURPLE_TEXT_2, BRIGHT_CYAN_TEXT_2, BRIGHT_PINK_TEXT_2};

// The background colours of the two families. The day ones also colour the top of the
// background layer's gradient.
inline constexpr ColorTable DAY_BACKGROUND_COLORS{
    Color{0.45, 0, 0.1, 1},    Color{0, 0.1, 0.41, 1},     Color{0.37, 0.3, 0, 1},
    Color{0.45, 0.01, 0.1, 1}, Color{0.42, 0.41, 0.01, 1}, Color{0.44, 0.2, 0, 1},
    Color{0, 0.42, 0.45, 1},   Color{0.14, 0.4, 0, 1}};
inline constexpr ColorTable NIGHT_BACKGROUND_COLORS{
    Color{0.66, 0.03, 0.94, 1}, Color{0.03, 0.05, 0.94, 1}, Color{0.94, 0.76, 0.03, 1},
    Color{0.94, 0.03, 0.23, 1}, Color{0.94, 0.93, 0.03, 1}, Color{0.94, 0.46, 0.04, 1},
    Color{0.03, 0.86, 0.95, 1}, Color{0.37, 0.94, 0.04, 1}};

// Readability of the tinted texts (relativeLuminance and contrastRatio in platform/geometry.h).
// The two rings a HUD text can get, and the one that keeps a text of this colour readable on any
// sky: the day's dark text colours sit on dark skies too, so their letters get a light ring.
inline constexpr Color HUD_LIGHT_OUTLINE{0.93, 0.92, 0.88, 1};
inline constexpr Color HUD_DARK_OUTLINE{0.05, 0.04, 0.07, 1};
Color hudTextOutlineColor(const Color& text);

class ColorManager {
  public:
    // The hour comes from the engine's device clock, the colour set from `random`.
    ColorManager(Engine& engine, Random& random);
    ColorManager(const ColorManager&) = delete;
    ColorManager& operator=(const ColorManager&) = delete;

    // Read directly by their users; white until a colour set is picked.
    Color globalColor;
    Color globalText1Color;
    Color globalText2Color;

    // Picks the set of the hour: reads the local time, draws one set 1 to 8 (from the game's
    // generator, or from the one given).
    void init();
    void init(Random& random);
    // True once init has picked a set (the menu does at every visit).
    bool hasColorSet() const { return picked_; }
    Color getGlobalBlendColor();
    Color getGlobalText1BlendColor();
    Color getGlobalText2BlendColor();

    static bool isDayHour(int hour) { return hour >= DAY_START_HOUR && hour <= DAY_END_HOUR; }

  private:
    Engine& engine_;
    Random& random_;
    bool picked_ = false;
};

}  // namespace grimtrail
