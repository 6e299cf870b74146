#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_options.h"

namespace {

TEST(ConsoleOptions, NoOptionsMeanTheUsualConsole) {
  const TParsedOptions P = ParseConsoleOptions({});
  EXPECT_EQ(P.Error, "");
  EXPECT_EQ(P.Options.ControllerHost, "192.168.1.177");
  EXPECT_EQ(P.Options.ControllerPort, "8888");
  EXPECT_EQ(P.Options.DataDir, "");
  EXPECT_FALSE(P.Options.Talk);
  EXPECT_LT(P.Options.QuitAfterSeconds, 0);
}

TEST(ConsoleOptions, Parses) {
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
      {{"--data-dir", "/var/lib/precessa", "--talk", "--quit-after", "2.5"},
       "192.168.1.177",
       "8888",
       "/var/lib/precessa",
       true,
       2.5},
  };
  for (const auto& C : Cases) {
    const TParsedOptions P = ParseConsoleOptions(C.Arguments);
    EXPECT_EQ(P.Error, "") << C.Arguments[0];
    EXPECT_EQ(P.Options.ControllerHost, C.Host);
    EXPECT_EQ(P.Options.ControllerPort, C.Port);
    EXPECT_EQ(P.Options.DataDir, C.DataDir);
    EXPECT_EQ(P.Options.Talk, C.Talk);
    EXPECT_DOUBLE_EQ(P.Options.QuitAfterSeconds, C.QuitAfter);
  }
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
  EXPECT_DOUBLE_EQ(P.Options.Speed, 0);  // as fast as possible
  EXPECT_DOUBLE_EQ(ParseConsoleOptions({"--speed", "60"}).Options.Speed, 60);
  EXPECT_LT(ParseConsoleOptions({}).Options.Speed, 0);  // real time
  // An external simulator in lockstep is reached with --controller.
  EXPECT_EQ(ParseConsoleOptions({"--controller", "127.0.0.1:8888", "--speed", "max"}).Error, "");
}

TEST(ConsoleOptions, RefusesWhatItCannotUse) {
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
  };
  for (const auto& C : Cases) EXPECT_NE(ParseConsoleOptions(C).Error, "") << C[0] << " " << (C.size() > 1 ? C[1] : "");
}

}  // namespace
