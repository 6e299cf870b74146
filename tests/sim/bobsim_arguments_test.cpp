// The program's command line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/bobsim_arguments.h"
#include "support/temp_dir.h"

namespace {

// Parses a command line that is meant to be accepted; a refusal fails the test with the parser's
// own error, but the test goes on with whatever A then holds.
TBobSimArguments Parse(const std::vector<std::string>& Args) {
  TBobSimArguments A;
  std::string Error;
  EXPECT_TRUE(ParseBobSimArguments(Args, A, Error)) << Error;
  return A;
}

// An empty command line yields every default in one place, so a changed default shows up here
// first.
TEST(BobSimArgumentsTest, DefaultsListenOnLoopbackWithTheHallsPendulum) {
  const TBobSimArguments A = Parse({});
  EXPECT_EQ(A.Host, "127.0.0.1");
  EXPECT_EQ(A.Options.Controller.Pendulum.AnisotropyPpm, 0.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.RingTimeSeconds, 0.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.ExpansionPpmPerK, 0.0);
  EXPECT_EQ(A.Options.Controller.SensorNoiseCounts, 0.7);  // as noisy as the real sensors
  EXPECT_EQ(A.Port, 8888);
  EXPECT_FALSE(A.Options.AllowNonLoopback);
  EXPECT_FALSE(A.Options.Lockstep);
  EXPECT_FALSE(A.ShowHelp);
  EXPECT_EQ(A.Options.Controller.Pendulum.LatitudeDeg, 52.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.AmplitudeMm, 230.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.EllipseMm, 0.0);
  // The expected path is built from the same environment the test runs in, so this holds whether
  // or not XDG_STATE_HOME and HOME are set.
  EXPECT_EQ(A.Options.Controller.StateFilePath,
            DefaultStateFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  EXPECT_TRUE(A.DefaultStateFile);
  EXPECT_EQ(A.Options.Faults, TFaultPlan{});
  // A period of 4 s keeps the 100 us tick, because without --tick-length the shortest tick that
  // holds the period is taken (see PeriodAndTick).
  EXPECT_EQ(A.Options.Controller.Pendulum.PeriodSeconds, 4.0);
  EXPECT_EQ(A.Options.Controller.TickMicroseconds, 100);
}

// The EEPROM file goes to the user's state folder, never the folder the program starts in:
// $XDG_STATE_HOME where it is an absolute path, else ~/.local/state; --state-file still decides.
TEST(BobSimArgumentsTest, TheEepromFileLivesInTheUsersStateFolder) {
  // Each case gives the two environment values and the path expected from them; a null pointer
  // stands for an unset variable.
  const struct {
    const char* XdgStateHome;
    const char* Home;
    std::string Path;
  } Cases[] = {
      {"/x/state", "/home/keeper", "/x/state/precessa-bobsim/precessa-bobsim.eeprom"},
      {nullptr, "/home/keeper", "/home/keeper/.local/state/precessa-bobsim/precessa-bobsim.eeprom"},
      {"", "/home/keeper", "/home/keeper/.local/state/precessa-bobsim/precessa-bobsim.eeprom"},
      {"relative/state", "/home/keeper", "/home/keeper/.local/state/precessa-bobsim/precessa-bobsim.eeprom"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  // An empty or relative XDG_STATE_HOME falls back to the home folder's .local/state. With no
  // usable home either, the result is the empty path, which PrepareStateFile then treats as no
  // file known.
  for (const auto& C : Cases)
    EXPECT_EQ(DefaultStateFilePath(C.XdgStateHome, C.Home), C.Path)
        << (C.XdgStateHome ? C.XdgStateHome : "unset") << " " << (C.Home ? C.Home : "unset");

  // Paths below are joined to Dir.Str() by plain concatenation, so it is taken to end with a
  // separator.
  TTempDir Dir;
  // The default folder is made, as deep as needed.
  TBobSimArguments Made;
  // DefaultStateFile set is what lets PrepareStateFile create the folders; an empty return means
  // success, and the path is left as it was.
  Made.DefaultStateFile = true;
  Made.Options.Controller.StateFilePath = Dir.Str() + "state/precessa-bobsim/precessa-bobsim.eeprom";
  EXPECT_EQ(PrepareStateFile(Made), "");
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Str() + "state/precessa-bobsim"));
  EXPECT_EQ(Made.Options.Controller.StateFilePath, Dir.Str() + "state/precessa-bobsim/precessa-bobsim.eeprom");
  // A folder that cannot be made, or none known: the EEPROM lives in memory for the run, and the
  // line says so.
  std::ofstream(Dir.Str() + "a-file") << "in the way";
  // A plain file sits where a folder must be made, so creating the folders fails. The message
  // names the blocking path, and the path is cleared to empty.
  TBobSimArguments Blocked;
  Blocked.DefaultStateFile = true;
  Blocked.Options.Controller.StateFilePath = Dir.Str() + "a-file/precessa-bobsim/precessa-bobsim.eeprom";
  EXPECT_THAT(PrepareStateFile(Blocked), testing::StartsWith("can't make the state folder " + Dir.Str() + "a-file"));
  EXPECT_EQ(Blocked.Options.Controller.StateFilePath, "");
  // Homeless keeps the default-constructed path, so there is no folder to make, and the returned
  // line still tells the user where the EEPROM is kept.
  TBobSimArguments Homeless;
  Homeless.DefaultStateFile = true;
  EXPECT_THAT(PrepareStateFile(Homeless), testing::HasSubstr("the EEPROM is kept in memory for this run"));
  // --state-file decides, and its folder is the user's business.
  TBobSimArguments Given = Parse({"--state-file", Dir.Str() + "no-such/eeprom"});
  EXPECT_FALSE(Given.DefaultStateFile);
  EXPECT_EQ(PrepareStateFile(Given), "");
  EXPECT_EQ(Given.Options.Controller.StateFilePath, Dir.Str() + "no-such/eeprom");
  EXPECT_FALSE(std::filesystem::exists(Dir.Str() + "no-such"));
  // The usage text names the default location in its XDG form.
  EXPECT_NE(BobSimUsage().find("$XDG_STATE_HOME/precessa-bobsim/precessa-bobsim.eeprom"), std::string::npos);
}

// The period and the tick: a tick given must hold the period; without one the shortest that does.
TEST(BobSimArgumentsTest, PeriodAndTick) {
  // Each case pairs the arguments with the period and tick expected. By the overflow message in
  // SaysWhatIsWrongInItsOwnWords, 100 us holds periods up to 12.4 s, so 12 keeps 100 and 12.5
  // steps up to 200. A tick given alone keeps the 4 s period, and a long tick given with a short
  // period (400 with 2.5) is accepted as it stands.
  const struct {
    std::vector<std::string> Args;
    double Period;
    int Tick;
  } Cases[] = {
      {{"--period", "2.5"}, 2.5, 100},
      {{"--period", "12"}, 12, 100},
      {{"--period", "12.5"}, 12.5, 200},
      {{"--period=16"}, 16, 200},
      {{"--period", "16", "--tick-length", "400"}, 16, 400},
      {{"--tick-length", "200"}, 4, 200},
      {{"--tick-length", "400", "--period", "2.5"}, 2.5, 400},
  };
  for (const auto& C : Cases) {
    const TBobSimArguments A = Parse(C.Args);
    EXPECT_EQ(A.Options.Controller.Pendulum.PeriodSeconds, C.Period) << C.Args[1];
    EXPECT_EQ(A.Options.Controller.TickMicroseconds, C.Tick) << C.Args[1];
  }
  // The usage shows both options with their unit placeholders.
  EXPECT_NE(BobSimUsage().find("--period S"), std::string::npos);
  EXPECT_NE(BobSimUsage().find("--tick-length US"), std::string::npos);
}

// Every option at once, mixing "--name value" and "--name=value" forms. Negative numbers such as
// -33.9, -4.5 and -0.5 are taken as values, not as options.
TEST(BobSimArgumentsTest, EveryOption) {
  const TBobSimArguments A = Parse({"--listen",
                                    "127.0.0.1:0",
                                    "--latitude",
                                    "-33.9",
                                    "--amplitude=150",
                                    "--ellipse",
                                    "-4.5",
                                    "--azimuth",
                                    "90",
                                    "--damping-time",
                                    "0",
                                    "--lockstep",
                                    "--fault",
                                    "drop=0.5,delay=0.1:5ms",
                                    "--seed",
                                    "77",
                                    "--state-file",
                                    "/tmp/x.eeprom",
                                    "--anisotropy",
                                    "12.5",
                                    "--anisotropy-azimuth=135",
                                    "--ring-time",
                                    "600",
                                    "--expansion",
                                    "-0.5",
                                    "--sensor-noise",
                                    "2.5"});
  // Port 0 is accepted, and the literal loopback host keeps AllowNonLoopback off.
  EXPECT_EQ(A.Port, 0);
  EXPECT_FALSE(A.Options.AllowNonLoopback);
  EXPECT_EQ(A.Options.Controller.Pendulum.LatitudeDeg, -33.9);
  EXPECT_EQ(A.Options.Controller.Pendulum.AmplitudeMm, 150.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.EllipseMm, -4.5);
  EXPECT_EQ(A.Options.Controller.Pendulum.AzimuthDeg, 90.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.DampingTimeSeconds, 0.0);
  EXPECT_TRUE(A.Options.Lockstep);
  // From the fault spec "drop=0.5,delay=0.1:5ms", drop gives 0.5 and the delay's time 5 ms,
  // checked as 5000 microseconds; the 0.1 is not checked here.
  EXPECT_EQ(A.Options.Faults.Drop, 0.5);
  EXPECT_EQ(A.Options.Faults.DelayTime, std::chrono::microseconds(5000));
  // The one --seed reaches both the top-level options and the controller's.
  EXPECT_EQ(A.Options.Seed, 77u);
  EXPECT_EQ(A.Options.Controller.Seed, 77u);
  EXPECT_EQ(A.Options.Controller.StateFilePath, "/tmp/x.eeprom");
  EXPECT_EQ(A.Options.Controller.Pendulum.AnisotropyPpm, 12.5);
  EXPECT_EQ(A.Options.Controller.Pendulum.AnisotropyAzimuthDeg, 135.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.RingTimeSeconds, 600.0);
  EXPECT_EQ(A.Options.Controller.Pendulum.ExpansionPpmPerK, -0.5);
  EXPECT_EQ(A.Options.Controller.SensorNoiseCounts, 2.5);
  // Zero is inside the accepted range, giving readings without noise.
  EXPECT_EQ(Parse({"--sensor-noise=0"}).Options.Controller.SensorNoiseCounts, 0.0);  // exact sensors
  // The last of a repeated option wins.
  EXPECT_EQ(Parse({"--latitude", "10", "--latitude=20"}).Options.Controller.Pendulum.LatitudeDeg, 20.0);
  // Both -h and --help set ShowHelp, and --version sets ShowVersion; an unrelated option leaves
  // ShowVersion false.
  EXPECT_TRUE(Parse({"-h"}).ShowHelp);
  EXPECT_TRUE(Parse({"--help"}).ShowHelp);
  EXPECT_TRUE(Parse({"--version"}).ShowVersion);
  EXPECT_FALSE(Parse({"--lockstep"}).ShowVersion);
}

TEST(BobSimArgumentsTest, OnlyANamedHostMayBeOtherThanLoopback) {
  struct TCase {
    std::string Listen;
    std::string Host;
    uint16_t Port;
    bool Allowed;
  };
  const TCase Cases[] = {{":9000", "127.0.0.1", 9000, false},
                         {"127.0.0.1:8889", "127.0.0.1", 8889, false},
                         {"localhost:8888", "localhost", 8888, true},
                         {"0.0.0.0:8888", "0.0.0.0", 8888, true},
                         {"192.168.1.5", "192.168.1.5", 8888, true}};
  for (const TCase& C : Cases) {
    const TBobSimArguments A = Parse({"--listen", C.Listen});
    EXPECT_EQ(A.Host, C.Host) << C.Listen;
    EXPECT_EQ(A.Port, C.Port) << C.Listen;
    EXPECT_EQ(A.Options.AllowNonLoopback, C.Allowed) << C.Listen;
  }
}

// Every list must be refused with a non-empty error. They cover missing values, a port beyond 16
// bits, numbers out of range or not numbers at all (nan included), and an ellipse of 300 beyond
// the default amplitude of 230. Also refused are negative or fractional seeds, an empty state-file
// path, unknown options and stray words.
TEST(BobSimArgumentsTest, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> Bad = {{"--listen"},
                                                     {"--listen", "127.0.0.1:99999"},
                                                     {"--listen", "127.0.0.1:x"},
                                                     {"--latitude", "91"},
                                                     {"--latitude", "abc"},
                                                     {"--amplitude", "-1"},
                                                     {"--amplitude", "5000"},
                                                     {"--ellipse", "300"},
                                                     {"--seed", "-3"},
                                                     {"--seed", "1.5"},
                                                     {"--fault", "drop=2"},
                                                     {"--state-file", ""},
                                                     {"--verbose"},
                                                     {"extra"},
                                                     {"--latitude=nan"},
                                                     {"--anisotropy", "-1"},
                                                     {"--anisotropy"},
                                                     {"--anisotropy-azimuth", "400"},
                                                     {"--ring-time", "-5"},
                                                     {"--expansion", "steel"},
                                                     {"--sensor-noise", "-0.1"},
                                                     {"--sensor-noise", "loud"},
                                                     {"--sensor-noise=nan"},
                                                     {"--sensor-noise"}};
  // Args[0] is safe in the failure messages, since no list here is empty.
  for (const auto& Args : Bad) {
    TBobSimArguments A;
    std::string Error;
    EXPECT_FALSE(ParseBobSimArguments(Args, A, Error)) << Args[0];
    EXPECT_FALSE(Error.empty()) << Args[0];
  }
  // The usage text mentions these options, the noise one with its COUNTS placeholder.
  EXPECT_NE(BobSimUsage().find("--lockstep"), std::string::npos);
  EXPECT_NE(BobSimUsage().find("--ring-time"), std::string::npos);
  EXPECT_NE(BobSimUsage().find("--sensor-noise COUNTS"), std::string::npos);
}

// The error texts are compared whole, so a change of wording must be made here too. Where several
// arguments are wrong, the first in order is the one reported: -1 for --amplitude is named before
// 91 for --latitude. An unknown option is quoted as written, "=3" included. The period-and-tick
// message works out the half swing (13 s gives 6.5 s) and the longest period the given tick holds.
TEST(BobSimArgumentsTest, SaysWhatIsWrongInItsOwnWords) {
  const std::pair<std::vector<std::string>, std::string> Cases[] = {
      {{"--verbose"}, "unknown option \"--verbose\""},
      {{"--verbose=3"}, "unknown option \"--verbose=3\""},
      {{"--lockstep", "extra"}, "unknown option \"extra\""},
      {{"--seed", "1", "--listen"}, "--listen needs a value"},
      {{"--latitude", "91"}, "--latitude needs a number from -90 to 90, not \"91\""},
      {{"--ring-time=-1"}, "--ring-time needs a number from 0 to 1000000000, not \"-1\""},
      {{"--amplitude", "-1", "--latitude", "91"}, "--amplitude needs a number from 0 to 1000, not \"-1\""},
      {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
      {{"--sensor-noise", "-0.5"}, "--sensor-noise needs a number from 0 to 1000, not \"-0.5\""},
      {{"--sensor-noise", "loud"}, "--sensor-noise needs a number from 0 to 1000, not \"loud\""},
      {{"--ellipse", "300"}, "--ellipse must not be larger than --amplitude"},
      {{"--period", "2.4"}, "--period needs seconds from 2.5 to 16, not \"2.4\""},
      {{"--period", "16.1"}, "--period needs seconds from 2.5 to 16, not \"16.1\""},
      {{"--period", "long"}, "--period needs seconds from 2.5 to 16, not \"long\""},
      {{"--tick-length", "300"}, "--tick-length needs 100, 200 or 400 microseconds, not \"300\""},
      {{"--tick-length", "100us"}, "--tick-length needs 100, 200 or 400 microseconds, not \"100us\""},
      {{"--tick-length", "100", "--period", "13"},
       "--period 13 needs a longer tick than --tick-length 100: its centre windows, a little beyond a half swing of "
       "6.5 s, overflow the controller's 16-bit counts (100 us holds periods up to 12.4 s)"},
  };
  for (const auto& [Args, Message] : Cases) {
    TBobSimArguments A;
    std::string Error;
    EXPECT_FALSE(ParseBobSimArguments(Args, A, Error)) << Message;
    EXPECT_EQ(Error, Message);
  }
}

}  // namespace

// Started as a twin: the twin's pendulum, last swing and tick, each value an option given as well
// overrides, whatever their order; a twin file that cannot be taken is named with its field.
TEST(BobSimArgumentsTest, TwinAndItsOverrides) {
  // The twin file is JSON with a free-text note, most fields wrapped as {"value": x}, and tick_us
  // given plainly. Options given before --twin (ring time) and after it (latitude, seed) both
  // override it.
  TTempDir Dir;
  const std::string Twin = Dir.Str() + "twin.json";
  std::ofstream(Twin) << R"json({"note": "ideal values for ring_time_s (no ring seen)",
    "latitude_deg": {"value": 47}, "period_s": {"value": 13.5}, "anisotropy_ppm": {"value": 12},
    "stiff_axis_deg": {"value": 75}, "azimuth_deg": {"value": 55}, "minor_axis_mm": {"value": -1.5},
    "amplitude_mm": {"value": 210}, "tick_us": 400})json";
  const TBobSimArguments A = Parse({"--ring-time", "300", "--twin", Twin, "--latitude=-33.9", "--seed", "7"});
  // The twin's fields land under other names: period_s in PeriodSeconds, stiff_axis_deg in
  // AnisotropyAzimuthDeg, minor_axis_mm in EllipseMm.
  const TPendulumOptions& P = A.Options.Controller.Pendulum;
  EXPECT_EQ(A.Note, "ideal values for ring_time_s (no ring seen)");
  EXPECT_EQ(P.PeriodSeconds, 13.5);
  EXPECT_EQ(P.AnisotropyPpm, 12);
  EXPECT_EQ(P.AnisotropyAzimuthDeg, 75);
  EXPECT_EQ(P.AzimuthDeg, 55);
  EXPECT_EQ(P.EllipseMm, -1.5);
  EXPECT_EQ(P.AmplitudeMm, 210);
  EXPECT_EQ(A.Options.Controller.TickMicroseconds, 400);
  EXPECT_EQ(P.RingTimeSeconds, 300);  // the cure tried
  EXPECT_EQ(P.LatitudeDeg, -33.9);
  EXPECT_EQ(A.Options.Controller.Seed, 7u);
  // Noise and the state file are not in the twin, so they keep their defaults.
  EXPECT_EQ(A.Options.Controller.SensorNoiseCounts, 0.7);
  EXPECT_EQ(A.Options.Controller.StateFilePath,
            DefaultStateFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  // A shorter period given over the twin's keeps its tick where that holds it.
  EXPECT_EQ(Parse({"--twin", Twin, "--period", "3"}).Options.Controller.TickMicroseconds, 400);

  // A string where a number belongs is reported with its field name, and a missing file as
  // unreadable; only a substring of each error is checked.
  std::ofstream(Dir.Str() + "bad.json") << R"({"period_s": {"value": "long"}})";
  const struct {
    std::string File;
    std::string Says;
  } Bad[] = {{Dir.Str() + "bad.json", "period_s: not a number"}, {Dir.Str() + "none.json", "cannot be read"}};
  for (const auto& B : Bad) {
    TBobSimArguments Out;
    std::string Error;
    EXPECT_FALSE(ParseBobSimArguments({"--twin", B.File}, Out, Error));
    EXPECT_NE(Error.find(B.Says), std::string::npos) << Error;
  }
}
