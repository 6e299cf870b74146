/*
 * Tests the console's argument parser, ParseConsoleOptions, which turns a list of arguments into a
 * TParsedOptions: the options it set, plus an Error string that stays empty when every argument
 * was taken. The tests cover the defaults, the value each option sets, which options need another
 * (--simulate, --controller, --serve) and which exclude each other, and the exact wording of each
 * refusal. They also check that ConsoleUsage lists every option, and that LookUpController
 * resolves host names but takes numeric addresses as they are. Each test calls the parser afresh,
 * so nothing carries from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_options.h"
#include "console/controller_address.h"

namespace {

TEST(ConsoleOptions, NoOptionsMeanTheUsualConsole) {
  // An empty list gives the defaults; QuitAfterSeconds is only checked to be negative here, and
  // the rows below expect -1 whenever --quit-after is not given.
  const TParsedOptions P = ParseConsoleOptions({});
  EXPECT_EQ(P.Error, "");
  EXPECT_EQ(P.Options.ControllerHost, "192.168.1.177");
  EXPECT_EQ(P.Options.ControllerPort, "8888");
  EXPECT_EQ(P.Options.DataDir, "");
  EXPECT_FALSE(P.Options.Talk);
  EXPECT_LT(P.Options.QuitAfterSeconds, 0);
}

TEST(ConsoleOptions, Parses) {
  // Each row is an argument list and the fields it should give. A bracketed IPv6 address splits at
  // the colon after the bracket, so "[::1]:9001" gives host "::1" and port "9001". Without
  // brackets, "::1" is taken whole as the host and the port stays 8888. The
  // "--controller=localhost" row shows the option and its value may also come joined by '='.
  const struct {
    std::vector<std::string> Arguments;
    std::string Host, Port, DataDir;
    bool Talk;
    double QuitAfter;
  } Cases[] = {
      {{"--controller", "127.0.0.1:9000"}, "127.0.0.1", "9000", "", false, -1},
      {{"--controller", "127.0.0.1"}, "127.0.0.1", "8888", "", false, -1},
      {{"--controller", "[::1]:9001"}, "::1", "9001", "", false, -1},
      {{"--controller", "::1"}, "::1", "8888", "", false, -1},
      {{"--controller", "bob-controller.local:9000"}, "bob-controller.local", "9000", "", false, -1},
      {{"--controller=localhost"}, "localhost", "8888", "", false, -1},
      {{"--data-dir", "/var/lib/precessa", "--talk", "--quit-after", "2.5"},
       "192.168.1.177",
       "8888",
       "/var/lib/precessa",
       true,
       2.5},
  };
  for (const auto& C : Cases) {
    const TParsedOptions P = ParseConsoleOptions(C.Arguments);
    // The first argument is streamed with each failure so a failing row can be told apart.
    EXPECT_EQ(P.Error, "") << C.Arguments[0];
    EXPECT_EQ(P.Options.ControllerHost, C.Host);
    EXPECT_EQ(P.Options.ControllerPort, C.Port);
    EXPECT_EQ(P.Options.DataDir, C.DataDir);
    EXPECT_EQ(P.Options.Talk, C.Talk);
    EXPECT_DOUBLE_EQ(P.Options.QuitAfterSeconds, C.QuitAfter);
  }
  // Only the flags are checked for --help and --version, not their Error.
  EXPECT_TRUE(ParseConsoleOptions({"--help"}).Options.ShowHelp);
  EXPECT_TRUE(ParseConsoleOptions({"--version"}).Options.ShowVersion);
}

TEST(ConsoleOptions, SimulatorAndSpeed) {
  const TParsedOptions P = ParseConsoleOptions({"--simulate", "--sim-latitude", "-33.5", "--sim-amplitude", "180",
                                                "--sim-ellipse", "-12", "--speed", "max", "--quit-after", "3600"});
  EXPECT_EQ(P.Error, "");
  EXPECT_TRUE(P.Options.Simulate);
  EXPECT_DOUBLE_EQ(P.Options.SimLatitudeDeg, -33.5);
  EXPECT_DOUBLE_EQ(P.Options.SimAmplitudeMm, 180);
  EXPECT_DOUBLE_EQ(P.Options.SimEllipseMm, -12);
  // "max" is stored as 0, while an absent --speed is negative, so the two cases can be told apart.
  EXPECT_DOUBLE_EQ(P.Options.Speed, 0);  // as fast as possible
  EXPECT_DOUBLE_EQ(ParseConsoleOptions({"--speed", "60"}).Options.Speed, 60);
  EXPECT_LT(ParseConsoleOptions({}).Options.Speed, 0);  // real time
  // The simulated pendulum's flaws, each off unless given.
  const TParsedOptions F = ParseConsoleOptions({"--simulate", "--sim-anisotropy", "10", "--sim-anisotropy-azimuth",
                                                "30", "--sim-ring-time", "600", "--sim-expansion", "17"});
  EXPECT_EQ(F.Error, "");
  EXPECT_DOUBLE_EQ(F.Options.SimAnisotropyPpm, 10);
  EXPECT_DOUBLE_EQ(F.Options.SimAnisotropyAzimuthDeg, 30);
  EXPECT_DOUBLE_EQ(F.Options.SimRingTimeSeconds, 600);
  EXPECT_DOUBLE_EQ(F.Options.SimExpansionPpmPerK, 17);
  // Taken from P, which gave none of these flaws, so their sum must come out 0.
  EXPECT_DOUBLE_EQ(P.Options.SimAnisotropyPpm + P.Options.SimRingTimeSeconds + P.Options.SimExpansionPpmPerK, 0);
  // A twin to start from; the simulated pendulum's options given beside it are named, to override it.
  const TParsedOptions T =
      ParseConsoleOptions({"--simulate", "--twin", "twin.json", "--sim-ring-time", "900", "--sim-azimuth", "40"});
  EXPECT_EQ(T.Error, "");
  EXPECT_EQ(T.Options.TwinFile, "twin.json");
  // SimGiven holds the simulated pendulum's options by name, without dashes, in the order given;
  // --simulate and --twin are not in it.
  EXPECT_EQ(T.Options.SimGiven, (std::vector<std::string>{"sim-ring-time", "sim-azimuth"}));
  EXPECT_DOUBLE_EQ(T.Options.SimAzimuthDeg, 40);
  EXPECT_TRUE(ParseConsoleOptions({"--simulate"}).Options.SimGiven.empty());
  // Its position sensors as noisy as real ones unless asked otherwise; 0 reads them exactly.
  EXPECT_DOUBLE_EQ(P.Options.SimSensorNoiseCounts, 0.7);
  // std::to_string writes these values as "0.000000" and "2.500000", so the parser must accept
  // that decimal form; 0 is allowed and means exact readings.
  for (const double Noise : {0.0, 2.5})
    EXPECT_DOUBLE_EQ(
        ParseConsoleOptions({"--simulate", "--sim-sensor-noise", std::to_string(Noise)}).Options.SimSensorNoiseCounts,
        Noise);
  // The web face's TLS and users come with the face.
  EXPECT_EQ(ParseConsoleOptions({"--serve", "0", "--serve-config", "web.yml"}).Options.ServeConfigFile, "web.yml");
  // An external simulator in lockstep is reached with --controller.
  EXPECT_EQ(ParseConsoleOptions({"--controller", "127.0.0.1:8888", "--speed", "max"}).Error, "");
}

// A simulator outside the console (precessa-bobsim) is told with --demo-parameters: the demo set
// for its pendulum, of --sim-period, for a fresh folder. Never for the controller at its default
// address, and no other simulated pendulum's option comes with it.
TEST(ConsoleOptions, DemoParametersForASimulatorOfItsOwn) {
  // --demo-parameters with --controller sets the demo period of 4 s and the 100 us tick without
  // turning on --simulate.
  const TParsedOptions P = ParseConsoleOptions({"--controller", "127.0.0.1:8888", "--demo-parameters"});
  EXPECT_EQ(P.Error, "");
  EXPECT_TRUE(P.Options.DemoParameters);
  EXPECT_FALSE(P.Options.Simulate);
  EXPECT_DOUBLE_EQ(P.Options.SimPeriodS, 4);
  EXPECT_EQ(P.Options.TickMicroseconds, 100);
  EXPECT_FALSE(ParseConsoleOptions({"--controller", "127.0.0.1:8888"}).Options.DemoParameters);
  // The period of the simulator's pendulum, and the shortest tick that holds it.
  const TParsedOptions Long =
      ParseConsoleOptions({"--controller", "127.0.0.1:8888", "--demo-parameters", "--sim-period", "16"});
  EXPECT_EQ(Long.Error, "");
  EXPECT_DOUBLE_EQ(Long.Options.SimPeriodS, 16);
  // The tick is chosen from the period. At 100 us a half swing of 8 s is 80000 counts, beyond
  // 16-bit counts (at most 65535). At 200 us it is 40000, which fits. So 200 is the shortest tick
  // that holds 16 s.
  EXPECT_EQ(Long.Options.TickMicroseconds, 200);
  // --demo-parameters is also accepted with the built-in simulator.
  EXPECT_EQ(ParseConsoleOptions({"--simulate", "--demo-parameters"}).Error, "");

  const struct {
    std::vector<std::string> Arguments;
    std::string Error;
  } Refused[] = {
      {{"--demo-parameters"}, "--demo-parameters needs --controller (the simulator's address) or --simulate"},
      {{"--demo-parameters", "--talk"}, "--demo-parameters needs --controller (the simulator's address) or --simulate"},
      {{"--controller", "127.0.0.1", "--demo-parameters", "--sim-ellipse", "3"}, "--sim-ellipse needs --simulate"},
      {{"--controller", "127.0.0.1", "--demo-parameters", "--twin", "twin.json"}, "--twin needs --simulate"},
      {{"--controller", "127.0.0.1", "--sim-period", "8"}, "--sim-period needs --simulate"},
      {{"--controller", "127.0.0.1", "--demo-parameters", "--sim-period", "16", "--tick-length", "100"},
       "--sim-period 16 needs a longer tick than --tick-length 100: its centre windows, a little beyond a half swing "
       "of 8 s, overflow the controller's 16-bit counts (100 us holds periods up to 12.4 s)"},
  };
  // Each refused list must give exactly its message, not just any error.
  for (const auto& C : Refused) EXPECT_EQ(ParseConsoleOptions(C.Arguments).Error, C.Error) << C.Arguments[0];
}

// The simulated pendulum's period and damping, and the tick the console counts in: the tick given
// must hold the simulated period, and without one the simulator takes the shortest that does.
TEST(ConsoleOptions, PeriodDampingAndTick) {
  // Each row gives the period, damping time and tick expected. Without --sim-period and
  // --sim-damping-time the defaults are 4 s and 10800 s. A damping time of 0 is accepted. A tick
  // given is kept even when a shorter one would hold the period, and --tick-length is taken
  // without --simulate.
  const struct {
    std::vector<std::string> Arguments;
    double Period, Damping;
    int Tick;
  } Cases[] = {
      {{"--simulate"}, 4, 10800, 100},
      {{"--simulate", "--sim-period", "2.5", "--sim-damping-time", "3600"}, 2.5, 3600, 100},
      {{"--simulate", "--sim-period", "12", "--sim-damping-time", "0"}, 12, 0, 100},
      {{"--simulate", "--sim-period", "16"}, 16, 10800, 200},
      {{"--simulate", "--sim-period", "16", "--tick-length", "400"}, 16, 10800, 400},
      {{"--simulate", "--tick-length", "200"}, 4, 10800, 200},
      {{"--tick-length", "400"}, 4, 10800, 400},  // a real controller that counts slowly
  };
  for (const auto& C : Cases) {
    const TParsedOptions P = ParseConsoleOptions(C.Arguments);
    // The last argument is streamed because it is what tells these rows apart.
    EXPECT_EQ(P.Error, "") << C.Arguments.back();
    EXPECT_DOUBLE_EQ(P.Options.SimPeriodS, C.Period) << C.Arguments.back();
    EXPECT_DOUBLE_EQ(P.Options.SimDampingTimeS, C.Damping) << C.Arguments.back();
    EXPECT_EQ(P.Options.TickMicroseconds, C.Tick) << C.Arguments.back();
  }
}

TEST(ConsoleOptions, RefusesWhatItCannotUse) {
  // Each list must be refused. Ports 0 and 70000 are refused. So are a colon with nothing before
  // it, a lone '[', a three-part numeric host, and host names with a leading hyphen, an empty
  // label or an underscore. A value on --talk, a single-dash option, a bare word and a bare "--"
  // are refused too.
  const std::vector<std::vector<std::string>> Cases = {
      {"--controller"},
      {"--controller", "127.0.0.1:0"},
      {"--controller", "127.0.0.1:70000"},
      {"--controller", "h:x"},
      {"--controller", ":9000"},
      {"--controller", "[::1"},
      {"--quit-after", "soon"},
      {"--quit-after", "-1"},
      {"--quit-after", "nan"},
      {"--data-dir", ""},
      {"--data-dir"},
      {"--frobnicate"},
      {"--controller", "192.168.1"},
      {"--controller", "-bob"},
      {"--controller", "bob..local"},
      {"--controller", "bob_1"},
      {"--talk=yes"},
      {"-talk"},
      {"stray"},
      {"--"},
  };
  // The ternary avoids reading a second argument from the lists that have only one.
  for (const auto& C : Cases) EXPECT_NE(ParseConsoleOptions(C).Error, "") << C[0] << " " << (C.size() > 1 ? C[1] : "");
}

// The operator reads what went wrong in the console's own words, about the first argument it
// could not take.
TEST(ConsoleOptions, MessagesNameTheArgument) {
  // Only the first argument that cannot be taken is reported. "--frobnicate" wins over the later
  // "--data-dir" that lacks its value. "--sim-amplitude 0" is judged before the --simulate that
  // follows it. The tick must be written literally as 100, 200 or 400, so "1e2" is refused though
  // it equals 100.
  const struct {
    std::vector<std::string> Arguments;
    std::string Error;
  } Cases[] = {
      {{"--frobnicate", "--data-dir"}, "unknown option \"--frobnicate\""},
      {{"--talk", "--data-dir"}, "--data-dir needs a value"},
      {{"--quit-after", "soon"}, "--quit-after wants a number of seconds, not \"soon\""},
      {{"--sim-amplitude", "0", "--simulate"}, "--sim-amplitude does not take \"0\""},
      {{"--sim-ellipse", "3"}, "--sim-ellipse needs --simulate"},
      {{"--sim-ring-time", "600"}, "--sim-ring-time needs --simulate"},
      {{"--simulate", "--sim-anisotropy", "-1"}, "--sim-anisotropy does not take \"-1\""},
      {{"--simulate", "--sim-expansion", "abc"}, "--sim-expansion does not take \"abc\""},
      {{"--simulate", "--sim-sensor-noise", "-0.1"}, "--sim-sensor-noise does not take \"-0.1\""},
      {{"--simulate", "--sim-sensor-noise", "loud"}, "--sim-sensor-noise does not take \"loud\""},
      {{"--simulate", "--sim-sensor-noise"}, "--sim-sensor-noise needs a value"},
      {{"--sim-sensor-noise", "0"}, "--sim-sensor-noise needs --simulate"},
      {{"--serve-config", "web.yml"}, "--serve-config needs --serve"},
      {{"--speed", "2"}, "--speed needs --simulate or --controller"},
      {{"--simulate", "--controller", "127.0.0.1"}, "--simulate and --controller exclude each other"},
      {{"-x"}, "unknown option \"-x\""},
      {{"--simulate", "--sim-period", "2"}, "--sim-period wants seconds from 2.5 to 16, not \"2\""},
      {{"--simulate", "--sim-period", "17"}, "--sim-period wants seconds from 2.5 to 16, not \"17\""},
      {{"--sim-period", "8"}, "--sim-period needs --simulate"},
      {{"--twin", "twin.json"}, "--twin needs --simulate"},
      {{"--simulate", "--sim-damping-time", "-1"}, "--sim-damping-time wants seconds from 0 to 1000000000, not \"-1\""},
      {{"--tick-length", "250"}, "--tick-length wants 100, 200 or 400 microseconds, not \"250\""},
      {{"--tick-length", "1e2"}, "--tick-length wants 100, 200 or 400 microseconds, not \"1e2\""},
      {{"--simulate", "--sim-period", "16", "--tick-length", "100"},
       "--sim-period 16 needs a longer tick than --tick-length 100: its centre windows, a little beyond a half swing "
       "of 8 s, overflow the controller's 16-bit counts (100 us holds periods up to 12.4 s)"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ParseConsoleOptions(C.Arguments).Error, C.Error) << C.Arguments[0];
  // A value passes byte for byte, whatever its encoding.
  EXPECT_EQ(ParseConsoleOptions({"--data-dir", "/tmp/\xe9t\xc3\xa9"}).Options.DataDir, "/tmp/\xe9t\xc3\xa9");
  // The last of a repeated option wins, and each is checked.
  EXPECT_EQ(ParseConsoleOptions({"--latitude", "10", "--latitude", "20"}).Options.LatitudeDeg, 20);
  // A bad value is refused even when a later repeat would override it, since each occurrence is
  // checked.
  EXPECT_NE(ParseConsoleOptions({"--latitude", "100", "--latitude", "20"}).Error, "");
}

// --help lists every option in its column.
TEST(ConsoleOptions, UsageListsEveryOption) {
  // rfind with position 0 returns 0 only when Usage starts with this text.
  const std::string Usage = ConsoleUsage("precessa");
  EXPECT_EQ(Usage.rfind("Usage: precessa [options]\n", 0), 0u);
  // Each entry is searched for as a substring, so an entry may be only the start of a line (as the
  // --serve one is). The two-line entries also pin the column where continuation text begins.
  for (const char* Line :
       {"  --controller HOST[:PORT]  the bob controller's address or host name (default 192.168.1.177:8888)\n",
        "  --data-dir DIR            the folder that holds LogFiles (default: the program's folder,\n"
        "                            or ~/.local/share/precessa where that is not writable)\n",
        "  --talk                    tick \"Talk\" once the window is shown\n",
        "  --sim-sensor-noise COUNTS  rms noise of its position sensors, 0 exact (default 0.7)\n",
        "  --sim-period S            its small-swing period in seconds (default 4)\n",
        "  --tick-length US          the controller's timer tick: 100, 200 or 400 microseconds\n",
        "  --speed N|max             run the timers and clock N times faster than real time,\n",
        "  --serve [ADDRESS:]PORT    answer read-only HTTP", "  --help                    show this text\n",
        "  --version                 show the version\n"})
    EXPECT_NE(Usage.find(Line), std::string::npos) << Line;
}

// A controller named by a host name is looked up once; a numeric one is taken as it is.
TEST(ControllerAddress, LooksUpNamesOnly) {
  // A numeric address comes back as given, with an empty Memo; Found is not checked for it.
  const TControllerAddress Numeric = LookUpController("192.168.1.177", "8888");
  EXPECT_EQ(Numeric.Address, "192.168.1.177");
  EXPECT_EQ(Numeric.Memo, "");
  const TControllerAddress Local = LookUpController("localhost", "8888");
  // This needs the test machine to resolve localhost. The assert stops the test before Address is
  // read if the lookup failed, and prints the Memo.
  ASSERT_TRUE(Local.Found) << Local.Memo;
  // Either loopback address is accepted, since the resolver may return IPv4 or IPv6 first.
  EXPECT_TRUE(Local.Address == "127.0.0.1" || Local.Address == "::1") << Local.Address;
  EXPECT_EQ(Local.Memo, "Controller localhost at " + Local.Address);
}

}  // namespace
