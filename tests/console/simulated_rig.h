#pragma once
// The whole console against the bob controller simulator, on simulated time as fast as the
// exchanges allow: the console's own timers, clock, logs and link, and a simulated pendulum
// answering each command in lockstep; the datagrams go through the process, not the kernel.

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "console_rig.h"
#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"

struct TSimulatedRun {
  // Pendulum and faults of the simulator, and the rms noise of its position sensors in counts (0:
  // exact readings); the parameter file synchronises the drive on the capacitive centre pass.
  explicit TSimulatedRun(const TPendulumOptions& Pendulum, const TFaultPlan& Faults = {}, uint64_t Seed = 1,
                         double SensorNoiseCounts = 0) {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Controller.Pendulum = Pendulum;
    S.Controller.SensorNoiseCounts = SensorNoiseCounts;
    S.Controller.StepTicks = 50;  // the 5 ms steps of the console program's own simulated runs
    S.Lockstep = true;
    S.Faults = Faults;
    S.Seed = Seed;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Attach(Link.ControllerEnd());
    WriteParameterFile();
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    Schedule.AfterSend = [this] {
      Simulator->ServiceOnce();
      if (Console.Image().InCount != LastInCount) {
        LastInCount = Console.Image().InCount;
        Numbers.push_back(Console.Image().MessageNumber);
      }
    };
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }

  void RunSeconds(double Seconds) { Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Seconds * 1000)); }

  // A data record: the seconds of the day in its stamp and its 27 values as numbers, Field[1] to
  // Field[27] as in the column header (nan where the log says so).
  struct TRecord {
    double Seconds = 0;
    std::vector<double> Field;
  };
  std::vector<TRecord> Records() const {
    std::vector<TRecord> All;
    for (const std::string& Line : ReadLines(Console.Logging().LogFileName)) {
      if (Line.size() < 23 || Line.compare(21, 2, " ,") != 0) continue;
      TRecord R;
      R.Seconds = std::stoi(Line.substr(9, 2)) * 3600.0 + std::stoi(Line.substr(12, 2)) * 60.0 +
                  std::stoi(Line.substr(15, 2)) + std::stoi(Line.substr(18, 3)) / 1000.0;
      R.Field.push_back(0);
      std::stringstream S(Line.substr(23));
      std::string Field;
      for (int K = 1; K <= 27 && std::getline(S, Field, ','); ++K)
        R.Field.push_back(K == 1 ? static_cast<double>(std::stoul(Field, nullptr, 16))
                                 : std::strtod(Field.c_str(), nullptr));
      if (R.Field.size() == 28) All.push_back(R);
    }
    return All;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> Texts;
    for (const std::string& L : ReadLines(Console.Logging().EventLogFileName)) Texts.push_back(L.substr(23));
    return Texts;
  }

  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};  // 2026-01-01 00:00:00 UTC
  std::unique_ptr<TQtCanvas> CanvasOwner = [] {
    EnsureApplication();
    return std::make_unique<TQtCanvas>(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  }();
  TInProcessLink Link;
  TConsole Console{
      *CanvasOwner, Clock, Link.ConsolePorts(), {.ReceiveTimeOutMs = 0}};  // the simulator has answered before the tick
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
  // The sequence numbers of the reports the console accepted, in order.
  std::vector<uint8_t> Numbers;
  uint8_t LastInCount = 0;

 private:
  void WriteParameterFile() {
    std::filesystem::create_directories(Dir.Str() + "LogFiles");
    std::ofstream F(Dir.Str() + "LogFiles/Parameters.txt");
    // Drive timed from the capacitive centre pass, capacitive detector on, defaults elsewhere.
    F << "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n150\n"
         " 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n 1.0000000000000000E-001\n"
         "320\n";
  }
};

// Field numbers of a data record (1-based, as in the column header).
inline constexpr int FieldMinor = 18;
inline constexpr int FieldMajor = 19;
inline constexpr int FieldAngle = 20;

// Least-squares slope of Y over X.
inline double Slope(const std::vector<double>& X, const std::vector<double>& Y) {
  double Mx = 0, My = 0;
  for (size_t K = 0; K < X.size(); ++K) Mx += X[K], My += Y[K];
  Mx /= static_cast<double>(X.size());
  My /= static_cast<double>(Y.size());
  double Sxy = 0, Sxx = 0;
  for (size_t K = 0; K < X.size(); ++K) Sxy += (X[K] - Mx) * (Y[K] - My), Sxx += (X[K] - Mx) * (X[K] - Mx);
  return Sxy / Sxx;
}

// Angles in degrees made continuous across the jump between 180 and -180.
inline std::vector<double> Unwrapped(std::vector<double> Degrees) {
  for (size_t K = 1; K < Degrees.size(); ++K) {
    while (Degrees[K] - Degrees[K - 1] > 180) Degrees[K] -= 360;
    while (Degrees[K] - Degrees[K - 1] < -180) Degrees[K] += 360;
  }
  return Degrees;
}
