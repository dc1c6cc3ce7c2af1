// The side view of a shop contour for the Contour window and its page: x
// along the axis from the breech face, y across it, in inches; the tenon,
// each section, the bore hidden, the flutes cut to their depth top and
// bottom, and a device as a faint block behind its place.
#pragma once

#include "WPictureContent.h"

#include "shopcontour.h"

WPictureContent contourDrawingContent(const calc::ShopContour &contour, bool valid);
