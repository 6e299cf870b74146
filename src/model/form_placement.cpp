#include "model/form_placement.h"

namespace {

// One axis: no farther than the last start that still fits, then no nearer than the area's start.
int PlaceOnAxis(int Start, int Size, int AreaStart, int AreaSize) {
  const int Last = AreaStart + AreaSize - Size;
  if (Start > Last) Start = Last;
  if (Start < AreaStart) Start = AreaStart;
  return Start;
}

}  // namespace

TBounds PlaceOnScreen(const TBounds& Window, const TBounds& Area) {
  return {PlaceOnAxis(Window.Left, Window.Width, Area.Left, Area.Width),
          PlaceOnAxis(Window.Top, Window.Height, Area.Top, Area.Height), Window.Width, Window.Height};
}
