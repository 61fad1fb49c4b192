// The display tree: groups, images, shapes and text, drawn in insertion order.
//
// Ownership: a group owns its children through shared_ptr; anything else that keeps an object
// holds a shared_ptr too and drops it when done. removeSelf() takes an object out of its parent
// for good: it and its descendants are marked removed, and transitions and animations that
// target them end silently. Inserting an object into another group moves it and keeps its
// running transitions.
//
// Coordinates: an object's x, y is its position in its parent. Groups have no anchor: their x, y
// is their origin, and their alpha, scale and rotation apply to their children. Every other
// object has an anchor (default centre) and an unscaled width and height. Rotation is in degrees,
// clockwise on screen (y grows downwards).
//
// Each kind of object has its own header (display-object.h, display-group.h, ...), and
// display-fwd.h declares them all for headers that only pass objects around; this header brings
// in every kind.
#pragma once
#include "platform/display-circle.h"
#include "platform/display-fwd.h"
#include "platform/display-group.h"
#include "platform/display-image.h"
#include "platform/display-object.h"
#include "platform/display-polygon.h"
#include "platform/display-rect.h"
#include "platform/display-text.h"
#include "platform/render-context.h"
