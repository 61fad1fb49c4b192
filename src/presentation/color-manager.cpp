/*
 * Chooses one of eight colour sets from the local hour and a random draw, and keeps it in three
 * public fields that the getters return unchanged. The fields are filled from one index, so
 * background and texts belong together; the outline helper depends on a text's colour alone.
 */
#include "presentation/color-manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace grimtrail {

Color hudTextOutlineColor(const Color& text) {
    return contrastRatio(text, HUD_LIGHT_OUTLINE) >= contrastRatio(text, HUD_DARK_OUTLINE)
               ? HUD_LIGHT_OUTLINE
               : HUD_DARK_OUTLINE;
}

ColorManager::ColorManager(Engine& engine, Random& random) : engine_(engine), random_(random) {}

void ColorManager::init() {
    init(random_);
}

void ColorManager::init(Random& random) {
    const bool day = isDayHour(engine_.device().localTime().hour);
    // The draw runs from 1 to 8 and the tables from 0, so a draw of 8 reads entry 7.
    const auto i = static_cast<size_t>(random.uniform(1, COLOR_SET_COUNT) - 1);
    if (day) {
        globalColor = DAY_BACKGROUND_COLORS[i];
        globalText1Color = DARK_TEXT_COLORS_1[i];
        globalText2Color = DARK_TEXT_COLORS_2[i];
    } else {
        globalColor = NIGHT_BACKGROUND_COLORS[i];
        globalText1Color = BRIGHT_TEXT_COLORS_1[i];
        globalText2Color = BRIGHT_TEXT_COLORS_2[i];
    }
    picked_ = true;
}

Color ColorManager::getGlobalBlendColor() {
    return globalColor;
}
Color ColorManager::getGlobalText1BlendColor() {
    return globalText1Color;
}
Color ColorManager::getGlobalText2BlendColor() {
    return globalText2Color;
}

}  // namespace grimtrail
