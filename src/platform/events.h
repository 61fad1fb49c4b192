// Input events as the game sees them. Positions are in content units from the top-left corner
// of the content area.
#pragma once
#include <memory>
#include <string>

namespace grimtrail {

class DisplayObject;

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;  // where this touch began
    int id = 0;
    // The object whose listener is being called (nullptr for global listeners).
    DisplayObject* target = nullptr;
};

struct TapEvent {
    double x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

struct KeyEvent {
    std::string keyName;  // "back" for Escape and the Android back key
    std::string phase;    // "down" or "up"
};

const char* phaseName(TouchPhase p);

}  // namespace grimtrail
