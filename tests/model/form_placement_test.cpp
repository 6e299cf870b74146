/*
 * Table-driven check of PlaceOnScreen: each case gives a window's bounds and a work area, and the
 * placed window must keep its width and height while its left and top match the expected corner.
 */
#include "model/form_placement.h"

#include <gtest/gtest.h>

namespace {

struct TPlacementCase {
  const char* What;
  TBounds Window;
  TBounds Area;
  int Left;
  int Top;
};

TEST(WindowPlacement, DesignPlaceWhenItFitsElseTheLeastMoveThatMakesItFit) {
  const TBounds Screen1920{0, 0, 1920, 1050};  // a panel below
  const TBounds Screen1400{0, 0, 1400, 900};
  // Worked example: 592 + 1278 = 1870 overhangs a 1400-wide area by 470, so left becomes 122.
  // Where the window is wider or taller than the area, that edge lands on the area's own left or
  // top instead.
  const TPlacementCase Cases[] = {
      {"main window on a wide screen: where designed", {592, 24, 1278, 710}, Screen1920, 592, 24},
      {"main window on 1400 px: left by its overhang", {592, 24, 1278, 710}, Screen1400, 122, 24},
      {"exactly fitting: unmoved", {122, 24, 1278, 710}, Screen1400, 122, 24},
      {"corrections window beyond the right edge", {1654, 363, 193, 120}, Screen1400, 1207, 363},
      {"too low: up by the overhang", {100, 850, 300, 200}, Screen1400, 100, 700},
      {"left of the area: onto it", {-50, 10, 300, 200}, Screen1400, 0, 10},
      {"area not at the origin (panel on the left and top)", {10, 5, 300, 200}, {64, 32, 1336, 868}, 64, 32},
      {"second screen to the right, beyond its edge", {2100, 24, 1278, 710}, {1920, 0, 1366, 768}, 2008, 24},
      {"screen smaller than the window: top-left visible", {592, 24, 1278, 710}, {0, 0, 1024, 600}, 0, 0},
      {"narrower only: left edge visible, height kept", {592, 24, 1278, 710}, {0, 0, 1024, 900}, 0, 24},
  };
  for (const TPlacementCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TBounds Placed = PlaceOnScreen(C.Window, C.Area);
    EXPECT_EQ(Placed.Left, C.Left);
    EXPECT_EQ(Placed.Top, C.Top);
    EXPECT_EQ(Placed.Width, C.Window.Width);
    EXPECT_EQ(Placed.Height, C.Window.Height);
  }
}

}  // namespace
