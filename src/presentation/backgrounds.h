// Backgrounds, day and night colours and the music rotation: `backgroundManager` owns the layer
// behind every scene (gradient, menu and gameplay pictures, rain, lightning), `colorManager`
// picks the colour set of the day, `musicManager` rotates the game tracks. Each has a header of
// its own; this one brings the three together.
#pragma once

#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/music-manager.h"
