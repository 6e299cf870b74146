// The live page in a headless Chromium, served by the HTTP face from snapshots of the figures: a
// stalled plane, a turning one, spans withheld, as the keeper reads them once the script has run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <chrono>
#include <memory>
#include <string>

#include "console/console_rig.h"
#include "serve/bounded_tcp_server.h"
#include "serve/http_face.h"
#include "snapshot_fixture.h"
#include "support/temp_dir.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// The page's DOM after its script has filled it from Snapshot. The face runs on the test's thread,
// which keeps serving while Chromium loads the page.
std::string PageDom(const TServeSnapshot& Snapshot) {
  EnsureApplication();
  TSnapshotBoard Board;
  Board.Publish(std::make_shared<const TServeSnapshot>(Snapshot));
  THttpFace Face(Board);
  auto* Tcp = new TBoundedTcpServer(TServeLimits{}, &Face);  // the face deletes it
  EXPECT_TRUE(Tcp->listen(QHostAddress::LocalHost, 0));
  Face.bind(Tcp);
  TTempDir Profile;
  QProcess Chromium;
  Chromium.start("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                              "--disable-background-networking", "--disable-component-update", "--disable-sync",
                              QString::fromStdString("--user-data-dir=" + Profile.Str()), "--virtual-time-budget=5000",
                              "--dump-dom", QString("http://127.0.0.1:%1/").arg(Tcp->serverPort())});
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!Chromium.waitForFinished(10) && std::chrono::steady_clock::now() < Until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (Chromium.state() != QProcess::NotRunning) {
    Chromium.kill();
    Chromium.waitForFinished();
    ADD_FAILURE() << "chromium did not finish";
  }
  EXPECT_EQ(Chromium.exitCode(), 0) << Chromium.readAllStandardError().toStdString();
  return Chromium.readAllStandardOutput().toStdString();
}

// A stalled plane: the stall said in a keeper's words, "stalled" in place of each published
// span's verdict (without the deviation it would be called off by), the withheld span still why.
// The ellipse's effect beside it: the pendulum's slope against Airy's, the minor axis, the rate
// without the ellipse, each with its standard error.
TEST(LivePage, ShowsAStallAndTheEllipsesEffect) {
  TServeSnapshot S = StalledSnapshot();
  S.Precession.Spans[Span24h].Withheld = TWithheld::Filling;
  S.Precession.Spans[Span24h].FilledFraction = 0.456;
  const std::string Dom = PageDom(S);
  EXPECT_THAT(Dom,
              HasSubstr(R"(<p id="stall">Swing plane stalled near 101.5 deg for 1.5 h, minor axis +12.25 mm</p>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="rate_1h" class="stalled">-11.900&nbsp;±&nbsp;0.020 °/h, expected )"
                             R"(-11.860&nbsp;±&nbsp;0.004, stalled</dd>)"));
  for (const char* Span : {"6h", "since_talk"})  // since Talk is 4 sigma off, and stalled all the same
    EXPECT_THAT(Dom, HasSubstr(std::string("<dd id=\"rate_") + Span + "\" class=\"stalled\">-11.8")) << Span;
  EXPECT_THAT(Dom, ContainsRegex(R"(<dd id="rate_since_talk" class="stalled">[^<]*, stalled</dd>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="rate_24h" class="">---- filling (45 %)</dd>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="ellipse_1h">pendulum's slope 2.250&nbsp;±&nbsp;0.125 °/h per mm )"
                             R"((Airy's 1.750), minor axis -0.042&nbsp;±&nbsp;0.004 mm, without the ellipse )"
                             R"(-11.875&nbsp;±&nbsp;0.021 °/h</dd>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="ellipse_24h">---- filling (45 %)</dd>)"));
}

// A turning plane: no stall shown, the verdicts with their deviations, the one beyond 3 sigma
// marked; an ellipse that has not told its slope shows "----" for it, not a number.
TEST(LivePage, ATurningPlaneKeepsItsVerdicts) {
  TServeSnapshot S = FullSnapshot();
  S.Precession.Spans[Span6h].EllipseSlopeDegPerHourPerMm = UnknownFigure;
  S.Precession.Spans[Span6h].EllipseSlopeStdErrDegPerHourPerMm = UnknownFigure;
  const std::string Dom = PageDom(S);
  EXPECT_THAT(Dom, HasSubstr(R"(<p id="stall" hidden=""></p>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="rate_1h" class="">-11.900&nbsp;±&nbsp;0.020 °/h, expected )"
                             R"(-11.860&nbsp;±&nbsp;0.004, off 0.34 % (1.5 sigma), consistent with the law</dd>)"));
  EXPECT_THAT(Dom, ContainsRegex(
                       R"(<dd id="rate_since_talk" class="off">[^<]*\(4.0 sigma\), NOT consistent with the law</dd>)"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="ellipse_6h">pendulum's slope ---- °/h per mm (Airy's 1.750), minor axis )"));
}

// A controller that has not answered since Talk went on: the page says where the console asks and
// what may keep it silent, as the event log does, and how long Talk has waited.
TEST(LivePage, NamesAControllerThatNeverAnswered) {
  TServeSnapshot S;
  S.Talking = true;
  S.TalkSinceSteadyMs = SteadyNowMs() - 61'000;
  S.Controller = "127.0.0.1:9";
  S.NoReport =
      "No report from 127.0.0.1:9 since 26-01-01_00:00:00~000 (Talk on); likely causes: a wrong address, the "
      "controller off or unplugged, a firewall blocking UDP port 9";
  const std::string Dom = PageDom(S);
  EXPECT_THAT(Dom, HasSubstr("<span id=\"state\">" + S.NoReport + "</span>"));
  EXPECT_THAT(Dom, HasSubstr(R"(<dd id="controller">127.0.0.1:9</dd>)"));
  EXPECT_THAT(Dom,
              ContainsRegex(R"(<dd id="precessa_last_report_age_seconds"[^>]*>none in 6[1-9]\.[0-9] s of Talk</dd>)"));
}

}  // namespace
