#pragma once
// The logs of a flawed simulated pendulum for the twin's tests: the whole console with the demo
// set beside its simulator on simulated time (noisy position sensors, the 5 ms steps of the
// console's own simulated runs), and the simulator's true orbit kept at every swing the console
// records, so that what the report fits is held against the pendulum as it really swung.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console_rig.h"
#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"
#include "sim/pendulum_orbit.h"

struct TTwinPendulum {
  double PeriodS = 3.6;  // a pendulum of 3.2 m, on the 100 us tick
  double LatitudeDeg = 47;
  double AnisotropyPpm = 12;
  double StiffAxisDeg = 75;
  double StartAzimuthDeg = 55;  // 20 degrees clockwise of the stiff axis
  // Below the demo set's 230 mm: the amplitude control holds the maximal current while the
  // amplitude climbs, which shows the damping time and the drive's gain apart.
  double StartAmplitudeMm = 200;
  double SensorNoiseCounts = 0.7;
};

// The simulator's truth at a swing the console recorded.
struct TTrueOrbit {
  int64_t EpochMs = 0;
  TPendulumOrbit Orbit;
};

class TTwinLogs {
 public:
  TTwinLogs(const TTwinPendulum& P, int64_t StartEpochMs) : Pendulum(P), Clock(StartEpochMs) {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Lockstep = true;
    // The console program's simulated runs' step: 5 ms at 4 s, in proportion to the period.
    S.Controller.StepTicks = static_cast<int>(std::lround(50 * P.PeriodS / 4));
    S.Controller.SensorNoiseCounts = P.SensorNoiseCounts;
    TPendulumOptions& O = S.Controller.Pendulum;
    O.PeriodSeconds = P.PeriodS;
    O.LatitudeDeg = P.LatitudeDeg;
    O.AmplitudeMm = P.StartAmplitudeMm;
    O.AzimuthDeg = P.StartAzimuthDeg;
    O.AnisotropyPpm = P.AnisotropyPpm;
    O.AnisotropyAzimuthDeg = P.StiffAxisDeg;
    Truth = S.Controller;
    Truth.DriveAccelPerCurrent = DefaultDriveAccelPerCurrent(P.PeriodS);  // the controller's for the period
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Attach(Link.ControllerEnd());
    Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    std::ofstream(LogFolder() + "Site.txt") << "Latitude_deg=" << P.LatitudeDeg << "\n";
    Console.SwingListeners().Join([this] {
      Orbits.push_back({Clock.EpochMs(), OrbitOf(Simulator->Controller().Pendulum())});
    });
    Schedule.AfterSend = [this] {
      if (Console.Parameters().Talk) Simulator->ServiceOnce();
    };
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }

  void RunHours(double Hours) { Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Hours * 3600'000)); }

  std::string LogFolder() const { return Dir.Str() + "LogFiles/"; }

  // The true semi-major axis's mean over the swings from FromMs on.
  double MeanSemiMajorMm(int64_t FromMs) const {
    double Sum = 0;
    int N = 0;
    for (const TTrueOrbit& T : Orbits)
      if (T.EpochMs >= FromMs) {
        Sum += T.Orbit.SemiMajorMm;
        ++N;
      }
    return N > 0 ? Sum / N : NAN;
  }

  TTwinPendulum Pendulum;
  TBobControllerOptions Truth;  // the simulated pendulum and its drive: latitude, period, damping, support, push
  TTempDir Dir;
  TSimulatedClock Clock;
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, clSkyBlue};
  TInProcessLink Link;
  TConsole Console{Canvas,
                   Clock,
                   Link.ConsolePorts(),
                   {.ReceiveTimeOutMs = 0, .UseDemoParameters = true, .ExpectedPeriodS = Pendulum.PeriodS}};
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
  std::vector<TTrueOrbit> Orbits;
};
