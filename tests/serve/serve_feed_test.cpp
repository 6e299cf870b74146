#include "serve/serve_feed.h"
#include "console/console_internals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "console/console_rig.h"

namespace {

struct ServeFeed : ::testing::Test {
  ServeFeed() { Rig.Start(); }
  TConsoleRig Rig;
};

// A swing record reaches the feed through the swing listeners, and a listener that joined first
// still hears of every swing, also after the feed is gone.
TEST_F(ServeFeed, HearsSwingRecordsBesideTheListenersThatWereThere) {
  int Earlier = 0;
  Rig.Console.SwingListeners().Join([&Earlier] { ++Earlier; });
  TConsole& C = Rig.Console;
  {
    TServeFeed Feed(C, &Rig.Canvas);
    EXPECT_FALSE(Feed.Take(0, false).HaveRecord);
    TConsoleInternals::Image(C).Status = 0x80000305;
    TConsoleInternals::Image(C).EllipseMajorAxis_mm = 230.4;
    TConsoleInternals::Image(C).PrecessionAngle_Degrees = -47.5;
    TConsoleInternals::Image(C).BME_Temperature = -55;
    TConsoleInternals::Logging(C).LogData();
    const TServeSnapshot S = Feed.Take(0, false);
    EXPECT_EQ(Earlier, 1);
    ASSERT_TRUE(S.HaveRecord);
    EXPECT_EQ(S.SwingRecords, 1u);
    EXPECT_EQ(S.LastRecord.Stamp, "25-11-02_14:05:09~123");
    ASSERT_EQ(S.LastRecord.Fields.size(), 27u);
    const std::pair<std::string, std::string> Expected[] = {
        {"Status", "80000305"}, {"Major", "230"}, {"Angle", "-48"}, {"Temp", "-55"}};
    for (const auto& E : Expected)
      EXPECT_NE(std::find(S.LastRecord.Fields.begin(), S.LastRecord.Fields.end(), E), S.LastRecord.Fields.end())
          << E.first;
    EXPECT_DOUBLE_EQ(S.EllipseMajorAxis_mm, 230.4);
  }
  TConsoleInternals::Logging(C).LogData();
  EXPECT_EQ(Earlier, 2);
}

// Handled reports are noticed by the moving report counter: the snapshot that first sees the
// move stamps the report's time, later ones without a move keep it.
TEST_F(ServeFeed, NoticesHandledReports) {
  TServeFeed Feed(Rig.Console, nullptr);
  EXPECT_EQ(Feed.Take(1000, false).LastReportSteadyMs, -1);
  TConsoleInternals::Image(Rig.Console).InCount = 1;
  EXPECT_EQ(Feed.Take(1250, false).LastReportSteadyMs, 1250);
  EXPECT_EQ(Feed.Take(1500, false).LastReportSteadyMs, 1250);
  TConsoleInternals::Messages(Rig.Console).Accounting.Handled = 256;  // the counter went once round: the count tells
  TConsoleInternals::Image(Rig.Console).InCount = 1;
  EXPECT_EQ(Feed.Take(1750, false).LastReportSteadyMs, 1750);
}

// "Talk" going on is noticed by the first snapshot that sees it; the controller's address and the
// link's line while no report has come reach the snapshot, and go when talking stops.
TEST_F(ServeFeed, NoticesTalkAndAControllerThatNeverAnswers) {
  TServeFeed Feed(Rig.Console, nullptr);
  EXPECT_EQ(Feed.Take(1000, false).TalkSinceSteadyMs, -1);
  EXPECT_EQ(Feed.Take(1000, false).Controller, "127.0.0.1:" + Rig.Peer.Port());
  Rig.TalkOn();
  EXPECT_EQ(Feed.Take(2000, false).TalkSinceSteadyMs, 2000);
  EXPECT_EQ(Feed.Take(3000, false).TalkSinceSteadyMs, 2000);
  EXPECT_EQ(Feed.Take(3000, false).NoReport, "");
  Rig.Clock.Set(TLocalTime{2025, 11, 2, 14, 6, 10, 0});  // a minute and more on the console's clock
  Rig.Tick();
  const TServeSnapshot S = Feed.Take(4000, false);
  EXPECT_TRUE(S.NoReport.starts_with("No report from 127.0.0.1:" + Rig.Peer.Port() + " since ")) << S.NoReport;
  EXPECT_EQ(S.NoReport, Rig.Console.Form().Memo.Lines().back());
  Rig.TalkOff();
  const TServeSnapshot Off = Feed.Take(5000, false);
  EXPECT_EQ(Off.TalkSinceSteadyMs, -1);
  EXPECT_EQ(Off.NoReport, "");
}

TEST_F(ServeFeed, KeepsTheNewestMemoLines) {
  TServeFeed Feed(Rig.Console, nullptr);
  Rig.Console.Form().Memo.Clear();
  for (int K = 0; K < 25; ++K) Rig.Console.Form().MemoAdd("line " + std::to_string(K));
  const TServeSnapshot S = Feed.Take(0, false);
  ASSERT_EQ(S.Memo.size(), ServeMemoLines);
  EXPECT_EQ(S.Memo.front(), "line 5");
  EXPECT_EQ(S.Memo.back(), "line 24");
}

// The pictures are the screenshots the console saves itself, pixel for pixel.
TEST_F(ServeFeed, PicturesAreTheConsolesScreenshots) {
  TConsole& C = Rig.Console;
  // Neither display is drawn before talking starts: no pictures yet.
  EXPECT_TRUE(TServeFeed(C, &Rig.Canvas).Take(0, true).Compass.isNull());
  Rig.TalkOn();
  // Something on both displays: a few blips and a refreshed time display.
  for (int K = 0; K < 8; ++K) TConsoleInternals::CompassPanel(C).Compass.PlotPoint(20 * K - 70, 10 * K, clYellow);
  TConsoleInternals::TimeDisplayPanel(C).TimeDisplay_Refresh();
  TServeFeed Feed(C, &Rig.Canvas);
  const TServeSnapshot S = Feed.Take(0, true);
  const TServeSnapshot Again = Feed.Take(250, false);
  EXPECT_EQ(Again.PictureGeneration, S.PictureGeneration);

  TConsoleInternals::CompassPanel(C).ButtSaveCompassClick();
  TConsoleInternals::TimeDisplayPanel(C).ButtSaveLinGraphClick();
  const QDir Dir(QString::fromStdString(Rig.LogDir()));
  const QStringList Compass = Dir.entryList({"Compass_*.PNG"});
  const QStringList Time = Dir.entryList({"TimeDisplay_*.PNG"});
  ASSERT_EQ(Compass.size(), 1);
  ASSERT_EQ(Time.size(), 1);
  const QImage CompassFile = QImage(Dir.filePath(Compass.front())).convertToFormat(QImage::Format_RGB32);
  const QImage TimeFile = QImage(Dir.filePath(Time.front())).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(S.Compass.size(), QSize(331, 331));
  EXPECT_EQ(S.TimeDisplay.size(), QSize(511, 331));
  EXPECT_TRUE(S.Compass == CompassFile);
  EXPECT_TRUE(S.TimeDisplay == TimeFile);
}

}  // namespace
