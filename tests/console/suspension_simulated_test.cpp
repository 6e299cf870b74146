// The suspension's figures from whole runs of the console against the simulated pendulum with
// its flaws: the drive on as beside the simulator (the demo set: synchronised on the magnetic
// centre pass, the amplitude held by the rim coil), the console's precise swing rows collected as
// it writes them and fitted. An anisotropic support is found with its stiff axis, a round one
// shows no split, a Charron ring takes the rate's wobble away, and the period follows the rod's
// expansion.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/suspension_fit.h"
#include "sim/in_process_link.h"
#include "simulated_rig.h"

namespace {

// The flaws of one simulated pendulum and how long it swings.
struct TFlaws {
  double AnisotropyPpm = 0;
  double StiffAxisDeg = 0;
  double RingTimeSeconds = 0;
  double ExpansionPpmPerK = 0;
  double Hours = 16;
  double StartAzimuthDeg = 0;  // 0: the usual start, StartAzimuthDeg below
};

// The stiff axis and the start of the swing plane. North of the equator the plane turns
// clockwise (its angle falls) at 11.9 deg/h. 10 ppm at 52 degrees opens an ellipse whose Airy
// precession nearly stalls the plane in the quarter counter-clockwise of the stiff axis, where
// the minor axis grows counter-clockwise (as sin 2(theta - stiff)). Started 20 degrees clockwise
// of the stiff axis, the plane first runs through the quarter where the anisotropy speeds it and
// sweeps 140 degrees in the 16 hours, well past the 90 the figures wait for.
constexpr double StiffAxisDeg = 120;
constexpr double StartAzimuthDeg = 100;

// The console beside its simulator on simulated time, with the demo set and the 5 ms steps of
// the console program's own simulated runs; every swing row the console makes is kept.
struct TFlawedRun {
  explicit TFlawedRun(const TFlaws& Flaws) {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Lockstep = true;
    S.Controller.StepTicks = 50;
    TPendulumOptions& P = S.Controller.Pendulum;
    P.LatitudeDeg = 52;
    P.AmplitudeMm = 230;
    P.AzimuthDeg = Flaws.StartAzimuthDeg != 0 ? Flaws.StartAzimuthDeg : StartAzimuthDeg;
    P.AnisotropyPpm = Flaws.AnisotropyPpm;
    P.AnisotropyAzimuthDeg = Flaws.StiffAxisDeg;
    P.RingTimeSeconds = Flaws.RingTimeSeconds;
    P.ExpansionPpmPerK = Flaws.ExpansionPpmPerK;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Attach(Link.ControllerEnd());
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    Console.SwingListeners().Join([this] {
      if (Console.SwingRecorder().HaveRow()) Rows.push_back(Console.SwingRecorder().LastRow());
    });
    Schedule.AfterSend = [this] {
      if (Console.Parameters().Talk) Simulator->ServiceOnce();
    };
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }

  void RunHours(double Hours) { Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Hours * 3600'000)); }

  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};  // 2026-01-01 00:00:00 UTC
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, clSkyBlue};
  TInProcessLink Link;
  TConsole Console{Canvas, Clock, Link.ConsolePorts(), {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
  std::vector<TSwingRow> Rows;
};

// The figures of a run, each run once per process: the ring's case compares with the run
// without the ring, whichever case comes first.
const TSuspensionFigures& FiguresOf(const std::string& Name, const TFlaws& Flaws) {
  static std::map<std::string, TSuspensionFigures> Done;
  if (const auto Found = Done.find(Name); Found != Done.end()) return Found->second;
  const auto Start = std::chrono::steady_clock::now();
  TFlawedRun Run(Flaws);
  Run.RunHours(Flaws.Hours);
  const TSuspensionFigures F = FitSuspension(Run.Rows);
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf(
      "[ %s ] %.0f simulated h in %.1f s: %zu rows, swept %.0f deg, %.2f K; split %.3f +- %.3f ppm, stiff axis "
      "%.1f +- %.1f deg, ellipse damping %.0f s; rate %.3f + %.3f sin 2(theta - %.1f) deg/h; period %.3f +- %.3f "
      "ppm/K%s%s%s\n",
      Name.c_str(), Flaws.Hours, Seconds, Run.Rows.size(), F.AzimuthCoveredDeg, F.TemperatureRangeK, F.AnisotropyPpm,
      F.AnisotropyPpmStdErr, F.StiffAxisDeg, F.StiffAxisDegStdErr, F.EllipseDampingS, F.RateVsAzimuth.MeanDegPerHour,
      F.RateVsAzimuth.AmplitudeDegPerHour, F.RateVsAzimuth.PhaseDeg, F.PeriodPpmPerK, F.PeriodPpmPerKStdErr,
      F.AnisotropyReason.empty() ? "" : "; split: ", F.AnisotropyReason.c_str(),
      F.ThermalReason.empty() ? "" : ("; thermal: " + F.ThermalReason).c_str());
  std::fflush(stdout);
  return Done.emplace(Name, F).first->second;
}

enum class TCheck { SplitAndAxis, NoSplit, RingHalvesWobble, PeriodSlope };

struct TSuspensionCase {
  const char* Name;
  TFlaws Flaws;
  TCheck Check;
};

void PrintTo(const TSuspensionCase& C, std::ostream* Out) {
  *Out << C.Name;
}

const TFlaws Anisotropic{.AnisotropyPpm = 10, .StiffAxisDeg = StiffAxisDeg};

class Cases : public ::testing::TestWithParam<TSuspensionCase> {};

TEST_P(Cases, FiguresFromTheConsolesRows) {
  const TSuspensionCase& C = GetParam();
  const TSuspensionFigures& F = FiguresOf(C.Name, C.Flaws);
  ASSERT_GT(F.Swings, 0);
  switch (C.Check) {
    case TCheck::SplitAndAxis: {
      // 16 hours leave the split an error of a few ppm, and where the plane starts decides how
      // much. Started 20 degrees clockwise of the stiff axis the run finds 11.3 +- 3.3 ppm at
      // 118.9 +- 6.2 degrees, near the truth; started only 5 degrees clockwise, 17.2 +- 4.9 ppm
      // at 113.3 +- 2.9 degrees. Either lies within 3 of its stated errors (the figures'
      // consistency) of the truth.
      ASSERT_FALSE(std::isnan(F.AnisotropyPpm)) << F.AnisotropyReason;
      EXPECT_NEAR(F.AnisotropyPpm, C.Flaws.AnisotropyPpm, 3 * F.AnisotropyPpmStdErr);
      EXPECT_LT(F.AnisotropyPpmStdErr, 0.5 * C.Flaws.AnisotropyPpm);
      ASSERT_FALSE(std::isnan(F.StiffAxisDeg)) << F.StiffAxisReason;
      const double AxisOff = std::fabs(std::remainder(F.StiffAxisDeg - C.Flaws.StiffAxisDeg, 180.0));
      EXPECT_LT(AxisOff, 3 * F.StiffAxisDegStdErr) << F.StiffAxisDeg;
      if (C.Flaws.StartAzimuthDeg == 0) {
        EXPECT_NEAR(F.AnisotropyPpm, C.Flaws.AnisotropyPpm, 0.2 * C.Flaws.AnisotropyPpm);
        EXPECT_LT(AxisOff, 10.0) << F.StiffAxisDeg;
      }
      break;
    }
    case TCheck::NoSplit:
      ASSERT_FALSE(std::isnan(F.AnisotropyPpm)) << F.AnisotropyReason;
      EXPECT_LE(std::fabs(F.AnisotropyPpm), 3 * F.AnisotropyPpmStdErr);
      break;
    case TCheck::RingHalvesWobble: {
      const TSuspensionFigures& Bare = FiguresOf("anisotropic", Anisotropic);
      ASSERT_FALSE(std::isnan(Bare.RateVsAzimuth.AmplitudeDegPerHour)) << Bare.RateVsAzimuth.Reason;
      ASSERT_FALSE(std::isnan(F.RateVsAzimuth.AmplitudeDegPerHour)) << F.RateVsAzimuth.Reason;
      EXPECT_LE(std::fabs(F.RateVsAzimuth.AmplitudeDegPerHour),
                0.5 * std::fabs(Bare.RateVsAzimuth.AmplitudeDegPerHour));
      break;
    }
    case TCheck::PeriodSlope:
      ASSERT_FALSE(std::isnan(F.PeriodPpmPerK)) << F.ThermalReason;
      EXPECT_NEAR(F.PeriodPpmPerK, C.Flaws.ExpansionPpmPerK / 2, 0.1 * C.Flaws.ExpansionPpmPerK / 2);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SuspensionSimulated, Cases,
    ::testing::Values(TSuspensionCase{"anisotropic", Anisotropic, TCheck::SplitAndAxis},
                      TSuspensionCase{"anisotropic_from_115",
                                      {.AnisotropyPpm = 10, .StiffAxisDeg = StiffAxisDeg, .StartAzimuthDeg = 115},
                                      TCheck::SplitAndAxis},
                      TSuspensionCase{"round", {}, TCheck::NoSplit},
                      TSuspensionCase{"ring",
                                      {.AnisotropyPpm = 10, .StiffAxisDeg = StiffAxisDeg, .RingTimeSeconds = 600},
                                      TCheck::RingHalvesWobble},
                      TSuspensionCase{"expansion", {.ExpansionPpmPerK = 17, .Hours = 48}, TCheck::PeriodSlope}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
