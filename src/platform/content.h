// The content area: the logical coordinate space everything is laid out in, scaled uniformly by
// the larger of the two ratios so that it fills the device's screen; what overflows is cut.
#pragma once
#include <algorithm>

#include "platform/geometry.h"

namespace grimtrail {

struct ContentArea {
    int contentWidth = 400, contentHeight = 712;
    int screenWidth = 720, screenHeight = 1280;  // the device's pixels (portrait)

    double scale() const {
        return std::max(static_cast<double>(screenWidth) / contentWidth,
                        static_cast<double>(screenHeight) / contentHeight);
    }
    // The part of the content area that is on screen.
    double viewableContentWidth() const {
        return std::min<double>(contentWidth, screenWidth / scale());
    }
    double viewableContentHeight() const {
        return std::min<double>(contentHeight, screenHeight / scale());
    }
    // Screen pixel of the content area's top-left corner (negative when it overflows).
    double originX() const { return (screenWidth - contentWidth * scale()) / 2; }
    double originY() const { return (screenHeight - contentHeight * scale()) / 2; }

    Point screenToContent(double px, double py) const {
        return {(px - originX()) / scale(), (py - originY()) / scale()};
    }
    Point contentToScreen(double cx, double cy) const {
        return {originX() + cx * scale(), originY() + cy * scale()};
    }
    Affine contentToScreenTransform() const {
        return Affine::translate(originX(), originY()) * Affine::scale(scale(), scale());
    }
};

}  // namespace grimtrail
