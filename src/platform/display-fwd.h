// Forward declarations of the display tree, for headers that only pass display objects around.
#pragma once
#include <memory>

namespace grimtrail {

class DisplayCensus;
class DisplayObject;
class GroupObject;
class ImageObject;
class RectObject;
class CircleObject;
class PolygonObject;
class TextObject;
class RenderContext;
struct SheetFrame;
struct ImageSheet;
struct TouchEvent;
struct TapEvent;

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<GroupObject>;

}  // namespace grimtrail
