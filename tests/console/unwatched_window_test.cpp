// The main window's drawing when nobody looks at it: the strip chart's redraws at each pass are
// made only when the window, a screenshot or the web face reads the surface. A console whose
// surface is read after every exchange and one whose surface is read once at the end show the
// same picture, strip chart and compass alike.

#include <QImage>

#include <functional>

#include "simulated_rig.h"

namespace {

TEST(UnwatchedWindow, ShowsAtTheEndWhatAWatchedWindowShows) {
  TPendulumOptions P;
  P.LatitudeDeg = 52;
  P.AmplitudeMm = 230;
  P.AzimuthDeg = 30;
  TSimulatedRun Watched(P);
  TSimulatedRun Unwatched(P);
  const std::function<void()> Exchange = Watched.Schedule.AfterSend;
  int Looks = 0;
  Watched.Schedule.AfterSend = [&] {
    Exchange();
    static_cast<void>(Watched.CanvasOwner->Image());
    ++Looks;
  };
  Watched.RunSeconds(300);
  Unwatched.RunSeconds(300);

  ASSERT_GT(Looks, 3000);
  ASSERT_GT(Unwatched.Console.Image().InCount, 0);
  EXPECT_EQ(Watched.Records().size(), Unwatched.Records().size());
  const QImage Seen = Watched.CanvasOwner->Image();
  const QImage Unseen = Unwatched.CanvasOwner->Image();
  EXPECT_TRUE(Seen == Unseen);
  // Not an empty display: the strip chart holds traces over its black plot area.
  int Drawn = 0;
  for (int X = 10; X < 500; ++X)
    for (int Y = 25; Y < 330; ++Y) {
      const TColor Color = Unseen.pixel(X, Y) & 0xFFFFFF;
      if (Color != clBlack && Color != clWhite) ++Drawn;
    }
  EXPECT_GT(Drawn, 100);
}

}  // namespace
