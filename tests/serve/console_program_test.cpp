// The console program as a newcomer first runs it: without a display, with a mistyped --data-dir,
// with --quit-after and no --talk, beside its simulator (the site file for precessa-report), and
// against precessa-bobsim on its own with the demo set. Each run has its folders, the user's
// state, data, config and runtime folders included, in a temporary folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// The environment of a run: the user's folders in Home, offscreen unless told otherwise.
QProcessEnvironment Environment(const TTempDir& Home, bool Offscreen = true) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Env.remove(Name);
  if (Offscreen) Env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString Root = QString::fromStdString(Home.Str());
  Env.insert("HOME", Root + "home");
  for (const char* Name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    Env.insert(Name, Root + Name);
  fs::create_directories(Home.Str() + "XDG_RUNTIME_DIR");
  fs::permissions(Home.Str() + "XDG_RUNTIME_DIR", fs::perms::owner_all);
  return Env;
}

TRun Run(const std::string& Program, const QStringList& Arguments, const QProcessEnvironment& Env,
         const std::string& WorkingDir = "") {
  QProcess P;
  P.setProcessEnvironment(Env);
  if (!WorkingDir.empty()) P.setWorkingDirectory(QString::fromStdString(WorkingDir));
  P.start(QString::fromStdString(Program), Arguments);
  TRun R;
  if (!P.waitForFinished(120'000)) {
    P.kill();
    P.waitForFinished();
    ADD_FAILURE() << Program << " did not finish";
  }
  R.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Out = P.readAllStandardOutput().toStdString();
  R.Err = P.readAllStandardError().toStdString();
  return R;
}

TRun Console(const QStringList& Arguments, const QProcessEnvironment& Env) {
  return Run(PRECESSA_PROGRAM, Arguments, Env);
}

// The text of every file in LogFiles whose name ends with Extension.
std::string LogText(const std::string& DataDir, const std::string& Extension) {
  std::string All;
  for (const auto& E : fs::directory_iterator(DataDir + "/LogFiles"))
    if (E.path().extension() == Extension) All += ReadFile(E.path());
  return All;
}

// Data records in the data logs: a stamp, then " ,".
size_t SwingRecords(const std::string& DataDir) {
  size_t N = 0;
  for (const auto& E : fs::directory_iterator(DataDir + "/LogFiles"))
    if (E.path().extension() == ".log")
      for (const std::string& L : ReadLines(E.path())) N += L.size() > 23 && L.compare(21, 2, " ,") == 0;
  return N;
}

// Without a display the console says what to do in one line and ends with status 2, before Qt
// would abort; --help and --version need no display. A display named but not there ends the same
// way.
TEST(ConsoleProgram, WithoutADisplayItSaysWhatToDo) {
  TTempDir Home;
  const QProcessEnvironment Bare = Environment(Home, false);
  const TRun Plain = Console({}, Bare);
  EXPECT_EQ(Plain.Status, 2);
  EXPECT_EQ(Plain.Err,
            "precessa: no display to show the window on: set DISPLAY (e.g. DISPLAY=:0) or WAYLAND_DISPLAY to the "
            "desktop's, or QT_QPA_PLATFORM=offscreen to run without a window\n");
  const TRun Help = Console({"--help"}, Bare);
  EXPECT_EQ(Help.Status, 0);
  EXPECT_THAT(Help.Out, testing::StartsWith("Usage: precessa [options]\n"));
  const TRun Version = Console({"--version"}, Bare);
  EXPECT_EQ(Version.Status, 0);
  EXPECT_THAT(Version.Out, testing::StartsWith("precessa "));

  QProcessEnvironment Gone = Bare;
  Gone.insert("DISPLAY", ":97");  // no server behind it
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X97"));
  const TRun Missing = Console({}, Gone);
  EXPECT_EQ(Missing.Status, 2);
  EXPECT_THAT(Missing.Err, HasSubstr("\nprecessa: the window cannot be shown (see above): set DISPLAY or "
                                     "WAYLAND_DISPLAY to a running desktop's, or QT_QPA_PLATFORM=offscreen"));
  EXPECT_FALSE(fs::exists(Home.Str() + "XDG_DATA_HOME/precessa"));
}

// A mistyped --data-dir is named, with status 2, and nothing is made; the last folder alone is.
TEST(ConsoleProgram, DataDirMakesOnlyItsLastFolder) {
  TTempDir Home;
  const QProcessEnvironment Env = Environment(Home);
  const std::string Deep = Home.Str() + "nonexistent/deep/dir";
  const TRun R = Console({"--data-dir", QString::fromStdString(Deep)}, Env);
  EXPECT_EQ(R.Status, 2);
  EXPECT_EQ(R.Err, "precessa: --data-dir " + Deep + ": the folder " + Home.Str() +
                       "nonexistent/deep does not exist (--data-dir makes only the last folder of its path)\n");
  EXPECT_FALSE(fs::exists(Home.Str() + "nonexistent"));

  const TRun Last = Console(
      {"--simulate", "--speed", "max", "--quit-after", "1", "--data-dir", QString::fromStdString(Home.Str() + "new")},
      Env);
  EXPECT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_TRUE(fs::is_directory(Home.Str() + "new/LogFiles"));
}

// --quit-after without --talk exchanges nothing: the console says so at the end, and what to add.
// With --talk it records swings beside its simulator, leaves the simulated latitude in Site.txt
// beside the logs for precessa-report, and writes no missed-message line for its first report.
TEST(ConsoleProgram, QuitAfterTellsWhenTalkWasOff) {
  TTempDir Home;
  const QProcessEnvironment Env = Environment(Home);
  const QString Quiet = QString::fromStdString(Home.Str() + "quiet");
  const TRun Off = Console({"--simulate", "--speed", "max", "--quit-after", "7200", "--data-dir", Quiet}, Env);
  EXPECT_EQ(Off.Status, 0) << Off.Err;
  EXPECT_THAT(Off.Err, HasSubstr("precessa: quit after 7200 s without exchanging a report: \"Talk\" was off, so no "
                                 "swing was recorded; add --talk to talk to the controller\n"));
  EXPECT_EQ(SwingRecords(Quiet.toStdString()), 0u);

  const std::string Talked = Home.Str() + "talked";
  const TRun On = Console({"--simulate", "--speed", "max", "--quit-after", "120", "--talk", "--sim-latitude", "-33.9",
                           "--data-dir", QString::fromStdString(Talked)},
                          Env);
  EXPECT_EQ(On.Status, 0) << On.Err;
  EXPECT_THAT(On.Err, Not(HasSubstr("without exchanging")));
  EXPECT_GT(SwingRecords(Talked), 20u);
  EXPECT_EQ(ReadFile(Talked + "/LogFiles/Site.txt"), "Latitude_deg=-33.9\n");
  const std::string Events = LogText(Talked, ".event");
  EXPECT_THAT(Events, Not(HasSubstr("Missed Message")));
  EXPECT_THAT(Events, Not(HasSubstr("No swing can be recorded")));
}

// The recipe for the simulator on its own: precessa-bobsim in lockstep, the console at max speed
// against it. From the defaults of a fresh folder the console records nothing and says why; with
// --demo-parameters it records swings, although the simulator's count did not start at 0 for it
// (no missed-message line for its first report). The simulator keeps its EEPROM in the user's
// state folder, never in the folder it was started in.
TEST(ConsoleProgram, TheSimulatorOnItsOwnRecordsSwingsWithTheDemoSet) {
  TTempDir Home;
  const QProcessEnvironment Env = Environment(Home);
  const std::string BobSim = (fs::path(PRECESSA_PROGRAM).parent_path() / "precessa-bobsim").string();
  ASSERT_TRUE(fs::exists(BobSim)) << BobSim;
  const std::string Started = Home.Str() + "started-in";
  fs::create_directories(Started);
  QProcess Simulator;
  Simulator.setProcessEnvironment(Env);
  Simulator.setWorkingDirectory(QString::fromStdString(Started));
  Simulator.start(QString::fromStdString(BobSim), {"--lockstep", "--listen", "127.0.0.1:0"});
  std::string Port;
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string Said;
  while (Port.empty() && std::chrono::steady_clock::now() < Until && Simulator.state() != QProcess::NotRunning) {
    Simulator.waitForReadyRead(200);
    Said += Simulator.readAllStandardOutput().toStdString();
    const std::string Prefix = "listening on 127.0.0.1:";
    if (const size_t At = Said.find(Prefix); At != std::string::npos && Said.find(',', At) != std::string::npos)
      Port = Said.substr(At + Prefix.size(), Said.find(',', At) - At - Prefix.size());
  }
  ASSERT_FALSE(Port.empty()) << Said << Simulator.readAllStandardError().toStdString();
  const QString Controller = QString::fromStdString("127.0.0.1:" + Port);

  const std::string Defaults = Home.Str() + "defaults";
  const TRun First = Console({"--controller", Controller, "--speed", "max", "--quit-after", "60", "--talk",
                              "--data-dir", QString::fromStdString(Defaults)},
                             Env);
  EXPECT_EQ(First.Status, 0) << First.Err;
  EXPECT_EQ(SwingRecords(Defaults), 0u);
  EXPECT_THAT(LogText(Defaults, ".event"), HasSubstr(": No swing can be recorded: Sync Mode is \"Charron\""));

  const std::string Demo = Home.Str() + "demo";
  const TRun Second = Console({"--controller", Controller, "--speed", "max", "--quit-after", "120", "--talk",
                               "--demo-parameters", "--data-dir", QString::fromStdString(Demo)},
                              Env);
  EXPECT_EQ(Second.Status, 0) << Second.Err;
  EXPECT_GT(SwingRecords(Demo), 20u);
  const std::string Events = LogText(Demo, ".event");
  EXPECT_THAT(Events, Not(HasSubstr("Missed Message")));
  EXPECT_THAT(Events, Not(HasSubstr("No swing can be recorded")));
  EXPECT_THAT(Events, Not(HasSubstr("No report from")));
  EXPECT_FALSE(fs::exists(Demo + "/LogFiles/Site.txt"));  // its latitude is the simulator's secret

  Simulator.terminate();
  Simulator.waitForFinished(5000);
  EXPECT_TRUE(fs::is_empty(Started));
  EXPECT_TRUE(fs::exists(Home.Str() + "XDG_STATE_HOME/precessa-bobsim/precessa-bobsim.eeprom"));
}

}  // namespace
