#pragma once
// The whole console beside its simulator on simulated time, as fast as the exchanges allow, with
// the simulator's truth of the bob's orbit kept at every swing record: the console's swing rows,
// its event lines of every log set, and the true ellipse and orientation at the same moments.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "console_rig.h"
#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"
#include "sim/pendulum_orbit.h"

// One simulated pendulum: the site, the start, its flaws, whether it is driven, the noise of its
// position sensors (the console program's default), its period and its controller's tick.
struct TVerdictPendulum {
  double LatitudeDeg = 52;
  double AzimuthDeg = 30;
  double EllipseMm = 0;
  double AnisotropyPpm = 0;
  double StiffAxisDeg = 0;
  bool Driven = true;
  double SensorNoiseCounts = 0.7;
  double PeriodS = 4;
  int TickMicroseconds = 100;
  double DampingTimeS = 3 * 3600;
};

// A swing record as the console wrote it and the simulator's truth at that moment.
struct TTrueSwing {
  double TimeS = 0;  // simulated seconds since the start
  TSwingRow Row;
  TPendulumOrbit Truth;
};

struct TVerdictRun {
  explicit TVerdictRun(const TVerdictPendulum& P)
      : Console{Canvas,
                Clock,
                Link.ConsolePorts(),
                {.ReceiveTimeOutMs = 0,
                 .UseDemoParameters = true,
                 .TickMicroseconds = P.TickMicroseconds,
                 .ExpectedPeriodS = P.PeriodS}} {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Lockstep = true;
    // 5 ms steps at 4 s, in proportion for other periods, as the console's simulator takes them.
    S.Controller.StepTicks = static_cast<int>(TicksOf(0.005 * P.PeriodS / 4, P.TickMicroseconds));
    S.Controller.TickMicroseconds = P.TickMicroseconds;
    S.Controller.Pendulum.PeriodSeconds = P.PeriodS;
    S.Controller.Pendulum.DampingTimeSeconds = P.DampingTimeS;
    S.Controller.SensorNoiseCounts = P.SensorNoiseCounts;
    S.Controller.Pendulum.LatitudeDeg = P.LatitudeDeg;
    S.Controller.Pendulum.AmplitudeMm = 230;
    S.Controller.Pendulum.AzimuthDeg = P.AzimuthDeg;
    S.Controller.Pendulum.EllipseMm = P.EllipseMm;
    S.Controller.Pendulum.AnisotropyPpm = P.AnisotropyPpm;
    S.Controller.Pendulum.AnisotropyAzimuthDeg = P.StiffAxisDeg;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Attach(Link.ControllerEnd());
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    Console.SwingListeners().Join([this] {
      if (!Console.SwingRecorder().HaveRow()) return;
      const TPendulum& Bob = Simulator->Controller().Pendulum();
      Swings.push_back({Bob.Time(), Console.SwingRecorder().LastRow(), OrbitOf(Bob)});
    });
    Schedule.AfterSend = [this] {
      if (Console.Parameters().Talk) Simulator->ServiceOnce();
    };
    Console.FrmPrecession().TbxLatitude.Text = std::to_string(P.LatitudeDeg);
    Console.Dispatch([this] { Console.FrmPrecession().LatitudeEnter(); });
    if (!P.Driven) {
      Console.Form().TbxDrive_MaximalCurrent.Text = "0";
      Console.Form().TbxDrive_MinimalCurrent.Text = "0";
      Console.Dispatch([this] { Console.Form().ButtChangeParameters.Click(); });
    }
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }

  void RunHours(double Hours) { Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Hours * 3600'000)); }

  // The texts of the event lines of every log set so far (a new set starts at midnight).
  std::vector<std::string> Events() const {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Dir.Str() + "LogFiles"))
      if (E.path().extension() == ".event") Names.push_back(E.path().string());
    std::sort(Names.begin(), Names.end());
    std::vector<std::string> Texts;
    for (const std::string& N : Names)
      for (const std::string& L : ReadLines(N)) Texts.push_back(L.substr(23));
    return Texts;
  }

  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};  // 2026-01-01 00:00:00 UTC
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, clSkyBlue};
  TInProcessLink Link;
  TConsole Console;
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
  std::vector<TTrueSwing> Swings;
};

// An hourly line "Precession 1 h: R deg/h +- E (n=N), Foucault F, Airy A, expected X, off P %
// (S sigma)" or "..., expected X, stalled"; an hour still withheld ("---- deg/h", a long
// pendulum's first hour while it settles) has no figures.
struct TVerdictHourLine {
  double Rate = NAN, StdErr = NAN, Foucault = NAN, Airy = NAN, Expected = NAN, Off = NAN, Sigma = NAN;
  int Swings = 0;
  bool Stalled = false;
};

inline std::vector<TVerdictHourLine> VerdictHourLines(const std::vector<std::string>& Events) {
  std::vector<TVerdictHourLine> Lines;
  for (const std::string& E : Events) {
    if (!E.starts_with("Precession 1 h: ")) continue;
    TVerdictHourLine L;
    if (E.starts_with("Precession 1 h: ---- deg/h")) {
      Lines.push_back(L);
      continue;
    }
    const int Read = std::sscanf(
        E.c_str(),
        "Precession 1 h: %lf deg/h +- %lf (n=%d), Foucault %lf, Airy %lf, expected %lf, off %lf %% (%lf sigma)",
        &L.Rate, &L.StdErr, &L.Swings, &L.Foucault, &L.Airy, &L.Expected, &L.Off, &L.Sigma);
    L.Stalled = E.ends_with(", stalled");
    if (Read != 8 && !(L.Stalled && Read == 6)) ADD_FAILURE() << "unreadable hourly line: " << E;
    Lines.push_back(L);
  }
  return Lines;
}
