// The precise swing rows against the simulated pendulum: one row for every swing record, the
// Precession window's figures equal to those of the same swings read back from the row file, and
// an amplitude that is measured, not the set-point.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "analysis/span_figures.h"
#include "analysis/swing_row_reader.h"
#include "logging/swing_row_log.h"
#include "simulated_rig.h"

namespace {

// The window's since-talk figures are those of the rows in the file: the same swings, blocked
// and fitted by the one figures path. The rows' real time and the tracker's steady seconds
// differ by a constant here (the simulated clock has no daylight saving).
TEST(PrecessionRows, WindowFiguresEqualThoseOfTheRowFile) {
  TPendulumOptions P;
  P.LatitudeDeg = 48.85;
  P.AmplitudeMm = 230;
  P.AzimuthDeg = 30;
  TSimulatedRun Run(P);
  Run.Console.FrmPrecession().TbxLatitude.Text = "48.85";
  Run.Console.Dispatch([&Run] { Run.Console.FrmPrecession().LatitudeEnter(); });
  Run.RunSeconds(2 * 3600 + 30);

  const TSwingRowFile File = ReadSwingRowFile(SwingRowFileName(Run.Console.Logging().LogFileName));
  ASSERT_EQ(File.Problem, "");
  EXPECT_TRUE(File.BadLines.empty());
  ASSERT_EQ(File.Rows.size(), Run.Console.Logging().DataRecords);
  const TPrecessionTracker& Tracker = Run.Console.Precession().Tracker();
  // The tracker's start in the rows' seconds: the talk began at the simulated clock's start.
  const double ToSteady = Tracker.StartS() - 1767225600.0;
  std::vector<TSwingSample> Swings;
  int Settling = 0, NoMinor = 0;
  for (const TSwingRow& R : File.Rows) {
    NoMinor += std::isnan(R.SemiMinorMm) ? 1 : 0;
    Swings.push_back({.TimeS = R.RealTimeMs / 1000.0 + ToSteady,
                      .AngleDeg = R.AngleDeg,
                      .SemiMajorMm = R.SemiMajorMm,
                      .SemiMinorMm = R.SemiMinorMm,
                      .PeriodS = R.PeriodS,
                      .AmplitudeMm = R.AmplitudeMm,
                      .Settling = R.Settling});
    Settling += R.Settling ? 1 : 0;
  }
  EXPECT_EQ(Settling, SettlingSwings(0.1));
  // Each swing's minor axis comes from all its position readings; the first swing after the start
  // holds only part of a swing.
  EXPECT_EQ(NoMinor, 1);
  EXPECT_TRUE(std::isnan(File.Rows.front().SemiMinorMm));
  // The minor axis's resolution is the console's: one count of its calibrated position sensors.
  const double Resolution = Run.Console.Precession().AxisResolutionMm;
  EXPECT_DOUBLE_EQ(Resolution, PositionCountMm);
  const TPrecessionSpanFigures Read =
      SpanFigures(Swings, Run.Console.Precession().LatitudeDeg(), Tracker.StartS(), Swings.back().TimeS, Resolution);
  const TPrecessionSpanFigures& Live = Run.Console.PrecessionFigures().Spans[SpanSinceTalk];
  ASSERT_TRUE(Live.Published());
  EXPECT_EQ(Read.Measured.Swings, Live.Measured.Swings);
  EXPECT_EQ(Read.SettlingSwings, Live.SettlingSwings);
  const struct {
    const char* Name;
    double TPrecessionSpanFigures::*Figure;
  } Figures[] = {{"airy", &TPrecessionSpanFigures::AiryDegPerHour},
                 {"airy stderr", &TPrecessionSpanFigures::AiryStdErrDegPerHour},
                 {"ellipse factor", &TPrecessionSpanFigures::EllipseFactor},
                 {"ellipse", &TPrecessionSpanFigures::EllipseDegPerHour},
                 {"minor axis", &TPrecessionSpanFigures::MinorAxisMm},
                 {"minor axis stderr", &TPrecessionSpanFigures::MinorAxisStdErrMm},
                 {"zero ellipse", &TPrecessionSpanFigures::ZeroEllipseDegPerHour},
                 {"expected", &TPrecessionSpanFigures::ExpectedDegPerHour},
                 {"expected stderr", &TPrecessionSpanFigures::ExpectedStdErrDegPerHour},
                 {"deviation sigma", &TPrecessionSpanFigures::DeviationSigma}};
  for (const auto& F : Figures) {
    SCOPED_TRACE(F.Name);
    EXPECT_NEAR(Read.*F.Figure, Live.*F.Figure, 1e-6 * std::max(1.0, std::fabs(Live.*F.Figure)));
  }
  EXPECT_NEAR(Read.Measured.RateDegPerHour, Live.Measured.RateDegPerHour, 1e-6);
  EXPECT_NEAR(Read.Measured.StdErrDegPerHour, Live.Measured.StdErrDegPerHour, 1e-6);
  EXPECT_EQ(Read.Consistent, Live.Consistent);
}

// Started with the demo set at 170 mm: the measured amplitude follows the swing within the
// first minute while the set-point (and the data log's Major) stays 230.
TEST(PrecessionRows, AmplitudeIsMeasuredNotTheSetPoint) {
  EnsureApplication();
  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TPosixUdpPortFactory Ports;
  TConsole Console{Canvas, Clock, Ports, {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  TBobSimulatorOptions S;
  S.Lockstep = true;
  S.Controller.Pendulum.AmplitudeMm = 170;
  TBobSimulator Simulator(S);
  std::string Error;
  ASSERT_TRUE(Simulator.Bind("127.0.0.1", 0, &Error)) << Error;
  Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator.Port()));
  Schedule.AfterSend = [&] {
    if (Console.Parameters().Talk) Simulator.ServiceOnce();
  };
  Console.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); });
  Schedule.RunUntil(Clock.EpochMs() + 60'000);

  ASSERT_TRUE(Console.SwingRecorder().HaveRow());
  const TSwingRow& Row = Console.SwingRecorder().LastRow();
  // The simulated swing's amplitude from its energy: E = g L (1 - cos a), amplitude L sin a.
  const TPendulum& Bob = Simulator.Controller().Pendulum();
  const double Cos = 1 - Bob.Energy() / (StandardGravity * Bob.Length());
  const double SwingMm = Bob.Length() * std::sqrt(1 - Cos * Cos) * 1000;
  EXPECT_NEAR(SwingMm, 170, 30);
  EXPECT_NEAR(Row.AmplitudeMm, SwingMm, 5.0);
  // The demo set's rim windows lie around the crossings of a 230 mm swing: at 170 mm the rim
  // passes fall outside them and the calibrated sensors measure.
  EXPECT_NE(Row.AmplitudeSource, TAmplitudeSource::None);
  EXPECT_EQ(Console.Parameters().SetPoint_Amplitude_mm, 230);
  EXPECT_EQ(Row.SemiMajorMm, 230);
}

}  // namespace
