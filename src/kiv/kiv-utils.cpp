/*
 * Turns offsets from the content centre into object positions, tests touches against centred
 * rectangles and wraps button handlers with a sound. Hit tests convert nothing, so touch and
 * object coordinates must already share one frame.
 */
#include "kiv/kiv-utils.h"

#include "platform/display-object.h"
#include "platform/events.h"

namespace grimtrail {

Kiv::Kiv(const ContentArea& content)
    : centerX(content.contentWidth / 2.0), centerY(content.contentHeight / 2.0) {}

void Kiv::setPos(DisplayObject* object, double offsetX, double offsetY) const {
    if (!object) return;
    object->x = centerPosX(offsetX);
    object->y = centerPosY(offsetY);
}

// Width 100 at objectX 20 accepts touchX from -30 to 70.
bool Kiv::isTouchAtObjectEx(double width, double height, double objectX, double objectY,
                            double touchX, double touchY) {
    return touchX >= objectX - width / 2 && touchX <= objectX + width / 2 &&
           touchY >= objectY - height / 2 && touchY <= objectY + height / 2;
}

bool Kiv::isTouchAtObject(const DisplayObject* object, double touchX, double touchY) {
    if (!object) return false;
    return isTouchAtObjectEx(object->width(), object->height(), object->x, object->y, touchX,
                             touchY);
}

// The returned handler captures this Kiv by pointer, so it must not be called after the Kiv is
// gone.
Kiv::ButtonHandler Kiv::newButtonCallback(ButtonHandler handler) {
    // The sound hook is read at release time: buttons made before the sound module get their
    // sound as soon as it exists.
    return [this, handler = std::move(handler)](const TouchEvent& event) {
        if (buttonSound) buttonSound();
        // Calling an empty std::function would throw.
        if (!handler) return false;
        return handler(event);
    };
}

}  // namespace grimtrail
