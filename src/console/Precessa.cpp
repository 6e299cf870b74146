// Precessa: the operator console of a Foucault pendulum.

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console_options.h"
#include "console/controller_address.h"
#include "console/data_folder.h"
#include "console/qt/main_window.h"
#include "console/qt/speed_driver.h"
#include "console/qt/x_shared_memory.h"
#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "logging/clock.h"
#include "model/controller_tick.h"
#include "model/form_layout.h"
#include "serve/serve.h"
#include "serve/serve_config.h"
#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"
#include "sim/twin_file.h"

namespace {

bool Given(const TConsoleOptions& O, const std::string& Name) {
  return std::find(O.SimGiven.begin(), O.SimGiven.end(), Name) != O.SimGiven.end();
}

// The simulated pendulum as the twin in Options.TwinFile: each of its values but those given as
// --sim-* options, and the controller's tick (the twin's, unless --tick-length is given or the
// period needs a longer one). What the twin sets besides the options (the drive's strength, the
// temperature its period holds at) goes to Base. False with the reason in Error; Lines tells the
// operator what the simulator is.
bool TakeTwin(TConsoleOptions& O, TBobControllerOptions& Base, std::string& Error, std::vector<std::string>& Lines) {
  TTwin Twin;
  if (!ReadTwinFile(O.TwinFile, Twin, Error)) return false;
  std::vector<std::string> Ideal;
  Base = TwinControllerOptions(Twin, &Ideal);
  const TPendulumOptions& P = Base.Pendulum;
  const struct {
    const char* Name;
    double TConsoleOptions::*Field;
    double Value;
  } Values[] = {
      {"sim-latitude", &TConsoleOptions::SimLatitudeDeg, P.LatitudeDeg},
      {"sim-period", &TConsoleOptions::SimPeriodS, P.PeriodSeconds},
      {"sim-damping-time", &TConsoleOptions::SimDampingTimeS, P.DampingTimeSeconds},
      {"sim-amplitude", &TConsoleOptions::SimAmplitudeMm, P.AmplitudeMm},
      {"sim-ellipse", &TConsoleOptions::SimEllipseMm, P.EllipseMm},
      {"sim-azimuth", &TConsoleOptions::SimAzimuthDeg, P.AzimuthDeg},
      {"sim-anisotropy", &TConsoleOptions::SimAnisotropyPpm, P.AnisotropyPpm},
      {"sim-anisotropy-azimuth", &TConsoleOptions::SimAnisotropyAzimuthDeg, P.AnisotropyAzimuthDeg},
      {"sim-ring-time", &TConsoleOptions::SimRingTimeSeconds, P.RingTimeSeconds},
      {"sim-expansion", &TConsoleOptions::SimExpansionPpmPerK, P.ExpansionPpmPerK},
  };
  std::string Overridden;
  for (const auto& V : Values) {
    if (Given(O, V.Name)) {
      Overridden += std::string(Overridden.empty() ? "" : ", ") + "--" + V.Name;
      continue;
    }
    O.*V.Field = V.Value;
  }
  if (!(O.SimPeriodS >= ShortestPendulumPeriodS && O.SimPeriodS <= LongestPendulumPeriodS)) {
    Error = O.TwinFile + ": period_s " + std::to_string(O.SimPeriodS) + " lies beyond the simulator's 2.5 to 16 s";
    return false;
  }
  if (!O.TickLengthGiven)
    O.TickMicroseconds = TickHoldsPeriod(Base.TickMicroseconds, O.SimPeriodS) ? Base.TickMicroseconds
                                                                              : ShortestTickForPeriod(O.SimPeriodS);
  else if (!TickHoldsPeriod(O.TickMicroseconds, O.SimPeriodS)) {
    Error = TickTooShortText("the twin's period", O.SimPeriodS, O.TickMicroseconds);
    return false;
  }
  if (!Twin.Note.empty()) Lines.push_back(Twin.Note);
  Lines.push_back("the simulated pendulum is the twin in " + O.TwinFile +
                  (Overridden.empty() ? "" : ", but for " + Overridden + " as given"));
  return true;
}

// The bob controller simulator inside the console, joined to the console's port in the process:
// its datagrams, whole and in order, need no socket and no trip through the kernel. On simulated
// time it runs in lockstep: every command moves the pendulum by exactly one send period.
std::unique_ptr<TBobSimulator> StartSimulator(const TConsoleOptions& Options, const TBobControllerOptions& Base,
                                              TInProcessLink& Link) {
  TBobSimulatorOptions S;
  S.Controller = Base;
  S.Controller.Pendulum.LatitudeDeg = Options.SimLatitudeDeg;
  S.Controller.Pendulum.PeriodSeconds = Options.SimPeriodS;
  S.Controller.Pendulum.DampingTimeSeconds = Options.SimDampingTimeS;
  S.Controller.TickMicroseconds = Options.TickMicroseconds;
  S.Controller.Pendulum.AmplitudeMm = Options.SimAmplitudeMm;
  S.Controller.Pendulum.EllipseMm = Options.SimEllipseMm;
  S.Controller.Pendulum.AzimuthDeg = Options.SimAzimuthDeg;
  S.Controller.Pendulum.AnisotropyPpm = Options.SimAnisotropyPpm;
  S.Controller.Pendulum.AnisotropyAzimuthDeg = Options.SimAnisotropyAzimuthDeg;
  S.Controller.Pendulum.RingTimeSeconds = Options.SimRingTimeSeconds;
  S.Controller.Pendulum.ExpansionPpmPerK = Options.SimExpansionPpmPerK;
  S.Controller.SensorNoiseCounts = Options.SimSensorNoiseCounts;
  S.Lockstep = Options.Speed >= 0;
  // 5 ms steps (at 4 s; a longer pendulum's in proportion) keep every pass time within a tick of
  // the 1 ms steps at a third less of the processor's time: on simulated time a run of days is a
  // trial of cures, at the pendulum's own pace a console runs for months beside other work.
  S.Controller.StepTicks = static_cast<int>(TicksOf(0.005 * Options.SimPeriodS / 4, Options.TickMicroseconds));
  auto Simulator = std::make_unique<TBobSimulator>(S);
  Simulator->Attach(Link.ControllerEnd());
  return Simulator;
}

// What the command line decides for the console.
TConsoleSettings ConsoleSettings(const TConsoleOptions& Options, bool WithSimulator,
                                 const TSimulatedClock& SimulatedClock) {
  TConsoleSettings S;
  // The simulator inside the console answers each command before the next tick comes.
  if (WithSimulator) S.ReceiveTimeOutMs = 0;
  S.OptionLatitudeDeg = Options.LatitudeDeg;
  if (WithSimulator) S.SimulatedLatitudeDeg = Options.SimLatitudeDeg;
  S.TickMicroseconds = Options.TickMicroseconds;
  if (WithSimulator || Options.DemoParameters) S.ExpectedPeriodS = Options.SimPeriodS;
  // Swing times on a clock that never jumps: not with daylight saving, nor when the system clock
  // is set (a step back would hold every swing out of the figures until the clock caught up).
  if (Options.Speed >= 0)
    S.SwingSeconds = [&SimulatedClock] { return SimulatedClock.EpochMs() / 1000.0; };
  else
    S.SwingSeconds = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  // Beside its simulated pendulum the console starts, without a parameter file, from the demo set
  // made for that pendulum, so that everything it shows is alive at once.
  // So does a console told that its controller is a simulator.
  S.UseDemoParameters = Options.Simulate || Options.DemoParameters;
  return S;
}

// What a keeper without a display is told, instead of Qt's abort.
constexpr const char* NoDisplayText =
    "no display to show the window on: set DISPLAY (e.g. DISPLAY=:0) or WAYLAND_DISPLAY to the desktop's, or "
    "QT_QPA_PLATFORM=offscreen to run without a window";

constexpr const char* DisplayFailedText =
    "the window cannot be shown (see above): set DISPLAY or WAYLAND_DISPLAY to a running desktop's, or "
    "QT_QPA_PLATFORM=offscreen to run without a window";

bool DisplayNamed() {
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* Value = std::getenv(Name);
    if (Value != nullptr && *Value != '\0') return true;
  }
  return false;
}

// While the application object starts: a display named but not there (a DISPLAY whose server is
// gone) ends the program with status 2 and the line above, not with Qt's abort.
std::string GProgram = "precessa";
QtMessageHandler GQtHandler = nullptr;
void StartingQtMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n%s: %s\n", Message.toLocal8Bit().constData(), GProgram.c_str(), DisplayFailedText);
    std::fflush(stderr);
    std::_Exit(2);
  }
  if (GQtHandler != nullptr)
    GQtHandler(Type, Context, Message);
  else
    std::fprintf(stderr, "%s\n", qFormatLogMessage(Type, Context, Message).toLocal8Bit().constData());
}

// The line for a run that quit after --quit-after without "Talk" ever on: nothing was exchanged,
// so no swing was recorded, and a newcomer would not know why.
void TellQuietQuit(const std::string& Program, const TConsoleOptions& Options, const TConsole& Console,
                   bool QuitByOption) {
  if (!QuitByOption || Console.TalkedSinceStart()) return;
  std::fprintf(stderr,
               "%s: quit after %g s without exchanging a report: \"Talk\" was off, so no swing was recorded; add "
               "--talk to talk to the controller\n",
               Program.c_str(), Options.QuitAfterSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Arguments(argv + 1, argv + argc);
  const TParsedOptions Parsed = ParseConsoleOptions(Arguments);
  const std::string Program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "precessa";
  if (!Parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", Program.c_str(), Parsed.Error.c_str(), ConsoleUsage(Program).c_str());
    return 2;
  }
  TConsoleOptions Options = Parsed.Options;
  TBobControllerOptions SimulatorBase;
  if (!Options.TwinFile.empty() && !Options.ShowHelp && !Options.ShowVersion) {
    std::string Error;
    std::vector<std::string> Lines;
    if (!TakeTwin(Options, SimulatorBase, Error, Lines)) {
      std::fprintf(stderr, "%s: %s\n", Program.c_str(), Error.c_str());
      return 2;
    }
    for (const std::string& Line : Lines) std::fprintf(stderr, "%s: %s\n", Program.c_str(), Line.c_str());
  }
  if (Options.ShowHelp) {
    std::fputs(ConsoleUsage(Program).c_str(), stdout);
    return 0;
  }
  if (Options.ShowVersion) {
    std::printf("precessa %s\n", PRECESSA_VERSION);
    return 0;
  }

  // Without a display Qt would abort with its own words; the keeper gets one line saying what to do.
  GProgram = Program;
  if (!DisplayNamed()) {
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), NoDisplayText);
    return 2;
  }
  // --data-dir makes at most its last folder.
  if (!Options.DataDir.empty()) {
    if (const std::string Error = MakeGivenDataFolder(Options.DataDir); !Error.empty()) {
      std::fprintf(stderr, "%s: %s\n", Program.c_str(), Error.c_str());
      return 2;
    }
  }

  ChooseXSharedMemory();
  GQtHandler = qInstallMessageHandler(StartingQtMessages);
  QApplication App(argc, argv);
  qInstallMessageHandler(GQtHandler);
  // The application object hands the C library the desktop's locale; numbers keep ".".
  std::setlocale(LC_NUMERIC, "C");

  // One console per data folder: a second one would write into the same logs and command the
  // same controller. A simulated console has a folder of its own.
  const TDataFolder Data = ChooseDataFolder(
      Options.DataDir, QCoreApplication::applicationDirPath().toStdString(),
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString(),
      Options.Simulate || Options.DemoParameters, SimulatedFolderSuffix(Options.SimPeriodS, Options.TickMicroseconds));
  TDataFolderLock DataLock;
  if (std::string Error; !DataLock.Take(Data.Dir, Error)) {
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), Error.c_str());
    const QString Platform = QGuiApplication::platformName();
    if (Platform != "offscreen" && Platform != "minimal")
      QMessageBox::critical(nullptr, "Precessa", QString::fromStdString(Error));
    return 1;
  }

  TInProcessLink Link;
  std::unique_ptr<TBobSimulator> Simulator;
  if (Options.Simulate) {
    Simulator = StartSimulator(Options, SimulatorBase, Link);
    Options.ControllerHost = "127.0.0.1";
    Options.ControllerPort = std::to_string(Simulator->Port());
  }

  const bool Simulated = Options.Speed >= 0;
  TSystemClock WallClock;
  TSimulatedClock SimulatedClock(TSimulatedClock::WallEpochMs());
  const TClock& Clock = Simulated ? static_cast<const TClock&>(SimulatedClock) : WallClock;

  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TPosixUdpPortFactory UdpPorts;
  TUdpPortFactory& Ports = Simulator ? Link.ConsolePorts() : UdpPorts;
  TConsole Console(Canvas, Clock, Ports, ConsoleSettings(Options, Simulator != nullptr, SimulatedClock));
  TMainWindow Window(Console, Canvas);

  for (const std::string& Line : {Data.Memo, DataLock.NotTaken()}) {
    if (Line.empty()) continue;
    Console.Form().MemoAdd(Line);
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), Line.c_str());
  }
  // A controller named by its host name: looked up once, the address found kept for the run.
  const TControllerAddress Controller = LookUpController(Options.ControllerHost, Options.ControllerPort);
  if (!Controller.Memo.empty()) {
    Console.Form().MemoAdd(Controller.Memo);
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), Controller.Memo.c_str());
  }
  Console.FormCreate(Data.Dir, Controller.Address, Options.ControllerPort);
  Window.SyncAll();
  Window.show();

  // The read-only HTTP face, when asked for. Without it the console runs on as always.
  std::unique_ptr<TServe> Serve;
  if (!Options.ServePort.empty()) {
    // TLS and users from the web configuration file; a file that cannot be honoured stops the
    // face, which never falls back to serving openly.
    TServeLimits Limits;
    std::string Error;
    if (!Options.ServeConfigFile.empty()) {
      auto Security = std::make_shared<TServeSecurity>();
      if (LoadServeConfig(Options.ServeConfigFile, *Security, Error)) Limits.Security = Security;
    }
    if (Error.empty()) Serve = std::make_unique<TServe>(Console, &Canvas, Limits);
    if (Serve && Serve->Start(Options.ServeHost, static_cast<uint16_t>(std::stoi(Options.ServePort)), Error)) {
      const bool V6 = Options.ServeHost.find(':') != std::string::npos;
      const bool Tls = Limits.Security && Limits.Security->Tls;
      std::printf("Serving %s://%s%s%s:%u/\n", Tls ? "https" : "http", V6 ? "[" : "", Options.ServeHost.c_str(),
                  V6 ? "]" : "", static_cast<unsigned>(Serve->Port()));
      std::fflush(stdout);
    } else {
      const std::string Message = "cannot serve on " + Options.ServeHost + ":" + Options.ServePort + ": " + Error;
      std::fprintf(stderr, "%s: %s\n", Program.c_str(), Message.c_str());
      Console.Form().MemoAdd("Error: " + Message);
      Window.SyncAll();
      Serve.reset();
    }
  }

  const auto AnswerCommands = [&Simulator] {
    if (Simulator) Simulator->ServiceOnce();
  };
  TTimerSchedule Schedule(Console, SimulatedClock);
  Schedule.AfterSend = AnswerCommands;
  TSpeedDriver Driver(Window, Schedule, SimulatedClock, Options.Speed, Options.QuitAfterSeconds);
  const int64_t StartMs = SimulatedClock.EpochMs();
  bool QuitByOption = false;
  if (Simulated) {
    Driver.Start();
  } else {
    Window.AfterSend = AnswerCommands;
    Window.StartTimers();
    if (Options.QuitAfterSeconds >= 0) {
      // Checked every 100 ms against a steady clock, so any length of run works.
      auto* Quit = new QTimer(&Window);
      const auto Until =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(Options.QuitAfterSeconds));
      QObject::connect(Quit, &QTimer::timeout, &Window, [&Window, &QuitByOption, Until] {
        if (std::chrono::steady_clock::now() < Until) return;
        QuitByOption = true;
        Window.close();
      });
      Quit->start(100);
    }
  }
  if (Options.Talk)
    QTimer::singleShot(0, &Window, [&] { Window.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); }); });
  const int Status = App.exec();
  // On simulated time the speed driver closes the window once the clock reaches the end.
  if (Simulated && Options.QuitAfterSeconds >= 0)
    QuitByOption = SimulatedClock.EpochMs() - StartMs >= std::llround(Options.QuitAfterSeconds * 1000.0);
  TellQuietQuit(Program, Options, Console, QuitByOption);
  return Status;
}
