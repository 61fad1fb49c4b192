// The screen-centre coordinate model, touch conversion, hit tests and the button wrapper (`kiv`).
//
// Every scene puts its root group at the centre of the content area with setPos, so game
// coordinates are offsets from the centre: x to the right, y downwards. Touches arrive from the
// top-left corner and are brought into that frame with convertTouchPosX/Y.
#pragma once
#include <functional>
#include <memory>

#include "platform/content.h"
#include "platform/geometry.h"

namespace grimtrail {

class DisplayObject;
struct TouchEvent;

class Kiv {
  public:
    // The release handler a button is given; true when the event was consumed.
    using ButtonHandler = std::function<bool(const TouchEvent&)>;

    explicit Kiv(const ContentArea& content);

    // Half the content width and height, fixed when the module is made.
    const double centerX;
    const double centerY;

    // The sound a button makes on release: swipeAudio's playButtonSound. Kiv is made before the
    // sound module, so the sound module fills this hook in when it is made and empties it when
    // it goes; while it is empty, buttons are silent.
    std::function<void()> buttonSound;

    double centerPosX(double offsetX = 0) const { return centerX + offsetX; }
    double centerPosY(double offsetY = 0) const { return centerY + offsetY; }
    Point centerPos(double offsetX = 0, double offsetY = 0) const {
        return {centerPosX(offsetX), centerPosY(offsetY)};
    }
    // Places the object at centerPos of the offsets; an absent object is left alone.
    void setPos(DisplayObject* object, double offsetX = 0, double offsetY = 0) const;
    template <typename D>
    void setPos(const std::shared_ptr<D>& object, double offsetX = 0, double offsetY = 0) const {
        setPos(object.get(), offsetX, offsetY);
    }

    double convertTouchPosX(double touchX) const { return touchX - centerX; }
    double convertTouchPosY(double touchY) const { return touchY - centerY; }

    // Inside the width x height rectangle centred on (objectX, objectY), edges included.
    static bool isTouchAtObjectEx(double width, double height, double objectX, double objectY,
                                  double touchX, double touchY);
    // The same with the object's width, height, x and y; false for an absent object.
    static bool isTouchAtObject(const DisplayObject* object, double touchX, double touchY);
    template <typename D>
    static bool isTouchAtObject(const std::shared_ptr<D>& object, double touchX, double touchY) {
        return isTouchAtObject(object.get(), touchX, touchY);
    }

    // Wraps a button's release handler: the button sound first, then the handler with the
    // release event and its result; false when there is no handler. No locking: every release
    // reaches the handler.
    ButtonHandler newButtonCallback(ButtonHandler handler = nullptr);
};

}  // namespace grimtrail
