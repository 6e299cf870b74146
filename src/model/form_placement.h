#pragma once
// Where a window opens: at its design place when it fits on the screen's available area, else
// moved by the least amount that makes it fit. On a screen smaller than the window its top-left
// corner stays visible.

#include "model/form_layout.h"

// Window: the design place and the outer size; Area: the screen's available area. The result
// has Window's size.
TBounds PlaceOnScreen(const TBounds& Window, const TBounds& Area);
