// precessa-twin's command line: the run and the trial's changes as given, a wrong line refused
// with the option named, and the changes made on the trial only, winning over the twin's values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "twin/twin_options.h"
#include "twin_rig.h"

namespace {

TEST(TwinOptions, TakeTheRunAndTheTrialsChanges) {
  // The ring time is given twice, once as --opt=value and once with a separate value; only the
  // later 900 survives, so both spellings feed the same change and a repeat overwrites.
  const TParsedTwinOptions P =
      ParseTwinOptions({"--sim-amplitude", "200", "--json", "twin.json", "--sim-ring-time=600", "--hours", "6.5",
                        "--sim-ring-time", "900", "--drive-stop", "700", "--out", "trials/ring"});
  // ASSERT stops the test on a parse error before the options, then meaningless, are read.
  ASSERT_EQ(P.Error, "");
  const TTwinOptions& O = P.Options;
  EXPECT_EQ(O.TwinPath, "twin.json");
  EXPECT_EQ(O.Hours, 6.5);
  EXPECT_EQ(O.OutDir, "trials/ring");
  EXPECT_TRUE(O.Json);
  // The last of a repeated option counts; the line names them in the usage's order.
  EXPECT_EQ(ChangesText(O.Changes), "ring-time 900 s, amplitude 200 mm, drive-stop 700 ticks");

  // A twin path alone is a complete line; the checks below pin the defaults the parser fills in.
  const TParsedTwinOptions Plain = ParseTwinOptions({"twin.json"});
  ASSERT_EQ(Plain.Error, "");
  EXPECT_EQ(Plain.Options.Hours, 24);
  EXPECT_EQ(Plain.Options.OutDir, "twin-trial");
  EXPECT_FALSE(Plain.Options.Json);
  EXPECT_TRUE(Plain.Options.Changes.empty());
}

// Messages are compared whole, so rewording one in the parser breaks this table. The cases pin
// bounds: --hours must be above 0, "6h" and "nan" are refused as numbers, "800.5" fails a
// whole-number option, and --sim-ring, a prefix of --sim-ring-time, is still unknown.
TEST(TwinOptions, RefuseAWrongLineNamingTheOption) {
  const struct {
    std::vector<std::string> Arguments;
    std::string Error;
  } Cases[] = {
      {{}, "no twin file given (the twin.json precessa-report writes)"},
      {{"a.json", "b.json"}, "one twin file only, not also \"b.json\""},
      {{"twin.json", "--hours", "0"}, "--hours wants hours above 0, at most 720, not \"0\""},
      {{"twin.json", "--hours", "6h"}, "--hours wants hours above 0, at most 720, not \"6h\""},
      {{"twin.json", "--hours"}, "--hours needs a value"},
      {{"twin.json", "--sim-period", "0.5"}, "--sim-period wants a number from 1 to 30 (s), not \"0.5\""},
      {{"twin.json", "--sim-ring-time", "-900"}, "--sim-ring-time wants a number from 0 up (s), not \"-900\""},
      {{"twin.json", "--sim-latitude", "north"}, "--sim-latitude wants a number from -90 to 90 (deg), not \"north\""},
      {{"twin.json", "--sim-amplitude", "nan"}, "--sim-amplitude wants a number from 1 to 2000 (mm), not \"nan\""},
      {{"twin.json", "--drive-max-current", "800.5"},
       "--drive-max-current wants a whole number from 0 to 1023, not \"800.5\""},
      {{"twin.json", "--drive-start", "70000"},
       "--drive-start wants a whole number from 0 to 65535 (ticks), not \"70000\""},
      {{"twin.json", "--sim-ring"}, "unknown option --sim-ring"},
      {{"twin.json", "--out", ""}, "--out needs a folder"},
  };
  for (const auto& C : Cases) {
    // The cases have no names, so a failure is labelled with its expected message.
    SCOPED_TRACE(C.Error);
    EXPECT_EQ(ParseTwinOptions(C.Arguments).Error, C.Error);
  }
}

TEST(TwinOptions, TheTrialsChangesWinOverTheTwinsValuesAndLeaveTheBaseline) {
  TTwin Twin = TwinOf({.PeriodS = 3.3, .LatitudeDeg = 47, .AnisotropyPpm = 12, .StiffAxisDeg = 75}, {});
  // A ring time of 1800 s, unlike the trial's 900, lets the checks below tell whether the change
  // reached the trial alone.
  Twin.RingTimeS = Fitted(1800, 200);
  TTwinRunOptions Baseline;
  Baseline.Controller = TwinControllerOptions(Twin);
  Baseline.Drive = Twin.Drive;
  const TParsedTwinOptions P = ParseTwinOptions(
      {"twin.json", "--sim-period",        "3.25",  "--sim-damping-time",  "7200", "--sim-ring-time",
       "900",       "--sim-amplitude",     "200",   "--sim-anisotropy",    "0",    "--sim-anisotropy-azimuth",
       "30",        "--sim-latitude",      "-33.9", "--sim-ellipse",       "-2",   "--sim-azimuth",
       "45",        "--drive-max-current", "900",   "--drive-min-current", "100",  "--drive-start",
       "600",       "--drive-stop",        "700"});
  ASSERT_EQ(P.Error, "");
  // Baseline is passed in here and checked unchanged afterwards.
  const TTwinRunOptions Trial = TrialOf(Baseline, P.Options.Changes);
  const TPendulumOptions& T = Trial.Controller.Pendulum;
  // Exact comparisons: parsed text must give the same double as the literal, e.g. "-33.9" and
  // -33.9.
  EXPECT_EQ(T.PeriodSeconds, 3.25);
  EXPECT_EQ(T.DampingTimeSeconds, 7200);
  EXPECT_EQ(T.RingTimeSeconds, 900);
  EXPECT_EQ(T.AmplitudeMm, 200);
  EXPECT_EQ(T.AnisotropyPpm, 0);
  EXPECT_EQ(T.AnisotropyAzimuthDeg, 30);
  EXPECT_EQ(T.LatitudeDeg, -33.9);
  EXPECT_EQ(T.EllipseMm, -2);
  EXPECT_EQ(T.AzimuthDeg, 45);
  EXPECT_EQ(Trial.Drive.Drive_MaximalCurrent, 900);
  EXPECT_EQ(Trial.Drive.Drive_MinimalCurrent, 100);
  EXPECT_EQ(Trial.Drive.TDrive_Start, 600);
  EXPECT_EQ(Trial.Drive.TDrive_Stop, 700);

  // The baseline keeps the twin's ring, anisotropy and latitude although the trial changed all
  // three.
  const TPendulumOptions& B = Baseline.Controller.Pendulum;
  EXPECT_EQ(B.RingTimeSeconds, 1800);
  EXPECT_EQ(B.AnisotropyPpm, 12);
  EXPECT_EQ(B.LatitudeDeg, 47);
  EXPECT_EQ(Baseline.Drive, Twin.Drive);
  // What no option changes stays the twin's.
  EXPECT_EQ(Trial.Controller.DriveAccelPerCurrent, Baseline.Controller.DriveAccelPerCurrent);
  // The amplitude set-point stays the twin's even though --sim-amplitude gave 200 mm, so changing
  // the amplitude does not recompute the drive's set-point.
  EXPECT_EQ(Trial.Drive.SetPoint_Amplitude_Ticks, Twin.Drive.SetPoint_Amplitude_Ticks);
}

}  // namespace
