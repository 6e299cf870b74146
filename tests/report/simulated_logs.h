#pragma once
// Data logs as the console writes them against its simulator: a whole console (its timers,
// clock, logs and link) talking to the bob controller simulator on 127.0.0.1 in lockstep, on
// simulated time from a chosen local moment. A session is one run of the console; between
// sessions the pendulum swings on unobserved, as it does while the console is restarted.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/console_rig.h"
#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"

// Milliseconds since the epoch of a local time of this machine's zone.
inline int64_t LocalEpochMs(int Year, int Month, int Day, int Hour, int Minute) {
  std::tm T{};
  T.tm_year = Year - 1900;
  T.tm_mon = Month - 1;
  T.tm_mday = Day;
  T.tm_hour = Hour;
  T.tm_min = Minute;
  T.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&T)) * 1000;
}

class TSimulatedLogs {
 public:
  explicit TSimulatedLogs(double LatitudeDeg) {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Controller.Pendulum.LatitudeDeg = LatitudeDeg;
    S.Controller.Pendulum.AmplitudeMm = 230;
    S.Controller.Pendulum.AzimuthDeg = 30;
    S.Lockstep = true;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Attach(Link.ControllerEnd());
    // The drive timed from the capacitive centre pass, so that every swing is measured and logged.
    std::filesystem::create_directories(LogFolder());
    std::ofstream(LogFolder() + "Parameters.txt")
        << "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n"
           "150\n 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n"
           " 1.0000000000000000E-001\n320\n";
  }

  // The console started at StartEpochMs, talking at once, and closed after Seconds.
  void Session(int64_t StartEpochMs, double Seconds) {
    TSimulatedClock Clock(StartEpochMs);
    TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
    TConsole Console(Canvas, Clock, Link.ConsolePorts(),
                     {.ReceiveTimeOutMs = 0});  // the simulator has answered before the tick
    Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    TTimerSchedule Schedule(Console, Clock);
    Schedule.AfterSend = [this] { Simulator->ServiceOnce(); };
    Console.Dispatch([&Console] { Console.Form().CbxTalk.SetChecked(true); });
    Schedule.RunUntil(StartEpochMs + static_cast<int64_t>(Seconds * 1000));
  }

  // The pendulum swings on, driven by its controller, while no console talks to it.
  void Pause(double Seconds) { Simulator->Controller().Advance(static_cast<int64_t>(Seconds * TicksPerSecond)); }

  std::string DataDir() const { return Dir.Str(); }
  std::string LogFolder() const { return Dir.Str() + "LogFiles/"; }

  TTempDir Dir;
  TInProcessLink Link;
  std::unique_ptr<TBobSimulator> Simulator;
};
