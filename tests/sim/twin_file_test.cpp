// twin.json as precessa-report writes it and precessa-twin reads it: every value, error, source
// and reason and every drive setting come back as written; a file a keeper has spoilt is refused
// with the field named, never half read; what the file lacks takes the ideal pendulum's value and
// is named; the simulator's options are the twin's values.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "sim/twin_file.h"
#include "support/temp_dir.h"

namespace {

// An unknown standard error is NaN, and since NaN never equals itself the round trip checks it
// with std::isnan instead of EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Builds a known value from its number, its standard error and the text naming where it came from;
// Missing stays empty, which is what separates a known value from a lacking one in these tests.
TTwinValue Value(double V, double E, const char* Source) {
  TTwinValue T;
  T.Value = V;
  T.StdErr = E;
  T.Source = Source;
  return T;
}

// A twin with every value set apart from the defaults: known ones with and without an error,
// missing ones with their reason, every drive setting changed.
TTwin FullTwin() {
  TTwin W;
  // The round-trip test expects this text to lead the written file, so it also checks that the
  // writer puts the note first.
  W.Note = "taken as ideal: ring_time_s (no ring seen), period_ppm_per_k (the hall kept 0.4 K)";
  W.LatitudeDeg = Value(47.25, NaN, "Site.txt");
  W.PeriodS = Value(3.30012345678901, 2.5e-6, "precise rows, 23.5 h");
  // A lacking value carries only its reason, which the round trip must bring back unchanged rather
  // than replace with a default reason.
  W.PeriodPpmPerK.Missing = "the hall kept 0.4 K";
  W.TemperatureC = Value(18.4, 0.05, "precise rows");
  W.AmplitudeMm = Value(228.5, 0.3, "precise rows");
  W.DampingTimeS = Value(9876.5, 410, "free decay 2026-01-02");
  W.AnisotropyPpm = Value(11.8, 1.6, "suspension fit");
  W.StiffAxisDeg = Value(-12.5, 4.2, "suspension fit");
  W.EllipseDampingS = Value(5400, 800, "suspension fit");
  W.RingTimeS.Missing = "no ring seen";
  W.MaximalCurrentShare = Value(0.375, NaN, "Status words");
  W.DriveAccelPerCurrent = Value(4.1e-5, 3e-7, "amplitude balance");
  W.AzimuthDeg = Value(101.25, 0.1, "last swing");
  // The source holds an escaped quote and a two-byte UTF-8 letter, so both the writer's escaping
  // and the reader's unescaping have to work for the sources to compare equal.
  W.MinorAxisMm = Value(-3.75, 0.05, "last swing, \"quoted\" \xc3\xa9");
  // 500 is one of the tick lengths the reader accepts (100, 200, 400, 500 or 1000 us) and differs
  // from the 100 that a file without tick_us gets.
  W.TickMicroseconds = 500;
  W.StateTime = "2026-03-10T09:15:02.125+01:00";
  TControllerSettings& D = W.Drive;
  D.Drive_SyncMode = TDriveSync::Resonance;
  D.RimSyncMode = TRimSync::CenterCap;
  D.AmplitudeControlMode = TAmplitudeControl::CenterCap;
  D.EnableDetectorCenterPass_Mag = D.EnableDetectorRimPass_Mag = D.ForceMinimalDriveCurrent = D.EnableDrive = true;
  // Each line joins several assignments with the comma operator.
  D.TStartLookForCenter_Mag = 15500, D.TMissedCenter_Mag = 17500, D.TStartLookForCenter_Cap = 15600;
  D.TMissedCenter_Cap = 17600, D.TStartLookForRim1_Mag = 3000, D.TMissedRim1_Mag = 5000;
  D.TStartLookForRim2_Mag = 12000, D.TMissedRim2_Mag = 14000, D.SetPoint_Amplitude_Ticks = 3900;
  // 65535 is the top of the 0..65535 range the reader allows for sixteen-bit settings, so the
  // round trip also covers the edge of that range.
  D.TDrive_Start = 600, D.TDrive_Stop = 65535, D.Drive_MinimalCurrent = 0, D.Drive_MaximalCurrent = 1023;
  // 4294967295 is the largest frequency word the reader allows (0..4294967295).
  D.DDS_FrequencyWord = 4294967295u, D.Divider_T5 = 40000, D.Divider_Final = 21;
  return W;
}

// Writes the full twin, reads it back and writes it again; equal texts show nothing was lost or
// reordered, and the field checks below cover what matters beyond the text, such as NaN errors and
// the period's last digit.
TEST(TwinFile, RoundTripKeepsEveryValueAndSetting) {
  const TTwin Twin = FullTwin();
  const std::string Text = TwinJson(Twin);
  // rfind with position 0 returns 0 only when Text begins with the prefix, so this checks that
  // note is the first member, indented two spaces.
  EXPECT_EQ(Text.rfind("{\n  \"note\": \"taken as ideal", 0), 0u) << "the note comes first:\n" << Text;

  TTwin Back;
  std::string Error;
  ASSERT_TRUE(ParseTwinJson(Text, Back, Error)) << Error;
  EXPECT_EQ(TwinJson(Back), Text);
  // Exact equality holds only if the writer prints enough digits for the double to come back bit
  // for bit.
  EXPECT_EQ(Back.PeriodS.Value, Twin.PeriodS.Value);  // every digit
  EXPECT_EQ(Back.PeriodS.StdErr, 2.5e-6);
  EXPECT_TRUE(std::isnan(Back.LatitudeDeg.StdErr));
  EXPECT_EQ(Back.LatitudeDeg.Source, "Site.txt");
  EXPECT_FALSE(Back.RingTimeS.Known());
  EXPECT_EQ(Back.RingTimeS.Missing, "no ring seen");
  EXPECT_EQ(Back.MinorAxisMm.Source, Twin.MinorAxisMm.Source);
  EXPECT_EQ(Back.Drive, Twin.Drive);
  EXPECT_EQ(Back.TickMicroseconds, 500);
  EXPECT_EQ(Back.StateTime, Twin.StateTime);
  EXPECT_EQ(Back.Note, Twin.Note);
  // Defaulted names the members the file lacked; a file holding everything leaves it empty.
  EXPECT_TRUE(Back.Defaulted.empty());
}

// One refused file: Name becomes the test's name, Text is the whole file and Error is the exact
// message expected.
struct TBadFile {
  const char* Name;
  std::string Text;
  std::string Error;
};

// gtest finds PrintTo by argument-dependent lookup; printing only the name keeps the long Text out
// of failure messages.
void PrintTo(const TBadFile& C, std::ostream* Out) {
  *Out << C.Name;
}

class TwinFileRefuses : public ::testing::TestWithParam<TBadFile> {};

// Out starts with a marker note; a refused file must leave it in place and the period unknown, so
// the reader may not fill its result until the whole file has passed.
TEST_P(TwinFileRefuses, NamingTheField) {
  const TBadFile& C = GetParam();
  TTwin Out;
  Out.Note = "untouched";
  std::string Error;
  EXPECT_FALSE(ParseTwinJson(C.Text, Out, Error));
  EXPECT_EQ(Error, C.Error);
  EXPECT_EQ(Out.Note, "untouched");
  // The good period_s in With's text comes before the bad member, and it still must not have been
  // copied in.
  EXPECT_FALSE(Out.PeriodS.Known());
}

// A good file with one member replaced by Json.
std::string With(const std::string& Member, const std::string& Json) {
  // The base is an empty note and a 4 s period inside 1..30, so the added member is the only
  // fault; for example, With("\"tick_us\"", "300") gives {"note": "", "period_s": {"value": 4.0},
  // "tick_us": 300}.
  return "{\"note\": \"\", \"period_s\": {\"value\": 4.0}, " + Member + ": " + Json + "}";
}
// The drive object starts with a valid sync word, so the added member is its only bad setting.
std::string WithDrive(const std::string& Member, const std::string& Json) {
  return With("\"drive\"", "{\"drive_sync\": \"center_mag\", " + Member + ": " + Json + "}");
}

// Each message begins with twin.json, the name ParseTwinJson gives; JSON faults carry a byte
// offset, and a blank text counts as empty; the last argument names each instance after its Name.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, TwinFileRefuses,
    ::testing::Values(
        TBadFile{"TextForANumber", With("\"anisotropy_ppm\"", "\"12\""), "twin.json: anisotropy_ppm: not a number"},
        TBadFile{"TextAsValue", With("\"anisotropy_ppm\"", "{\"value\": \"12\"}"),
                 "twin.json: anisotropy_ppm: not a number"},
        TBadFile{"ListForAValue", With("\"amplitude_mm\"", "[230]"), "twin.json: amplitude_mm: not a number"},
        TBadFile{"TextAsError", With("\"anisotropy_ppm\"", "{\"value\": 12, \"stderr\": \"1\"}"),
                 "twin.json: anisotropy_ppm.stderr: not a number"},
        TBadFile{"NegativeError", With("\"anisotropy_ppm\"", "{\"value\": 12, \"stderr\": -1}"),
                 "twin.json: anisotropy_ppm.stderr: -1 is below 0"},
        TBadFile{"NumberAsSource", With("\"latitude_deg\"", "{\"value\": 47, \"source\": 5}"),
                 "twin.json: latitude_deg.source: not a text"},
        TBadFile{"PeriodTooLong", "{\"period_s\": {\"value\": 45, \"stderr\": 0.1}}",
                 "twin.json: period_s: 45 is beyond 1..30"},
        TBadFile{"LatitudeBeyondThePole", With("\"latitude_deg\"", "{\"value\": 91.5}"),
                 "twin.json: latitude_deg: 91.5 is beyond -90..90"},
        TBadFile{"AmplitudeBelowAMillimetre", With("\"amplitude_mm\"", "0.5"),
                 "twin.json: amplitude_mm: 0.5 is beyond 1..2000"},
        TBadFile{"RingTimeZero", With("\"ring_time_s\"", "{\"value\": 0}"), "twin.json: ring_time_s: 0 is not above 0"},
        TBadFile{"NegativeDampingTime", With("\"damping_time_s\"", "{\"value\": -5}"),
                 "twin.json: damping_time_s: -5 is not above 0"},
        TBadFile{"TickNotOffered", With("\"tick_us\"", "300"),
                 "twin.json: tick_us: 300 is not a tick length the controller offers (100, 200, 400, 500 or 1000 us)"},
        TBadFile{"TickAsText", With("\"tick_us\"", "\"100\""), "twin.json: tick_us: not a number"},
        TBadFile{"NoteAsNumber", With("\"note\"", "5"), "twin.json: note: not a text"},
        TBadFile{"DriveAsList", With("\"drive\"", "[]"), "twin.json: drive: not an object"},
        TBadFile{"DriveWindowBeyondSixteenBits", WithDrive("\"t_drive_start\"", "70000"),
                 "twin.json: drive.t_drive_start: 70000 is beyond 0..65535"},
        TBadFile{"NegativeCurrent", WithDrive("\"drive_minimal_current\"", "-1"),
                 "twin.json: drive.drive_minimal_current: -1 is beyond 0..65535"},
        TBadFile{"FrequencyWordBeyondThirtyTwoBits", WithDrive("\"dds_frequency_word\"", "4294967296"),
                 "twin.json: drive.dds_frequency_word: 4294967296 is beyond 0..4294967295"},
        TBadFile{"FractionOfATick", WithDrive("\"t_drive_stop\"", "670.5"),
                 "twin.json: drive.t_drive_stop: 670.5 is not a whole number"},
        TBadFile{"UnknownSyncWord", WithDrive("\"rim_sync\"", "\"charon\""),
                 "twin.json: drive.rim_sync: \"charon\" is not one of none, center_mag, center_cap, tbd"},
        TBadFile{"NumberForAMode", WithDrive("\"amplitude_control\"", "1"),
                 "twin.json: drive.amplitude_control: not a text"},
        TBadFile{"NumberForAFlag", WithDrive("\"enable_drive\"", "1"),
                 "twin.json: drive.enable_drive: not true or false"},
        TBadFile{"CutShort", "{\"period_s\": {\"value\": 4.0", "twin.json: not JSON: cut short at byte 26"},
        TBadFile{"NotUtf8", "{\"note\": \"\xff\"}", "twin.json: not JSON: a syntax error at byte 11"},
        TBadFile{"HugeNumber", "{\"period_s\": 1e400}", "twin.json: not JSON: a number beyond what a double holds"},
        TBadFile{"AList", "[{\"period_s\": 4}]", "twin.json: not a JSON object"},
        TBadFile{"Empty", "", "twin.json: the file is empty"},
        TBadFile{"Blank", " \n\t\r\n", "twin.json: the file is empty"}),
    [](const ::testing::TestParamInfo<TBadFile>& Info) { return std::string(Info.param.Name); });

// After a good read, three refused reads (a bad value, a missing file and a folder) each begin
// their error with the path, and Twin keeps what the good read gave it.
TEST(TwinFile, ReadsItsFileAndNamesOneThatCannotBeRead) {
  TTempDir Dir;
  const std::string Path = Dir.Str() + "twin.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before ReadTwinFile opens it.
  std::ofstream(Path) << TwinJson(FullTwin());
  TTwin Twin;
  std::string Error;
  ASSERT_TRUE(ReadTwinFile(Path, Twin, Error)) << Error;
  EXPECT_EQ(Twin.AzimuthDeg.Value, 101.25);

  std::ofstream(Path) << With("\"ring_time_s\"", "{\"value\": -900}");
  EXPECT_FALSE(ReadTwinFile(Path, Twin, Error));
  // Read from a file, the message starts with the path where ParseTwinJson writes twin.json.
  EXPECT_EQ(Error, Path + ": ring_time_s: -900 is not above 0");
  EXPECT_FALSE(ReadTwinFile(Dir.Str() + "none.json", Twin, Error));
  // The text after "cannot be read:" is the system's message for a file that does not exist.
  EXPECT_EQ(Error, Dir.Str() + "none.json: cannot be read: No such file or directory");
  EXPECT_FALSE(ReadTwinFile(Dir.Str(), Twin, Error));
  EXPECT_EQ(Error, Dir.Str() + ": a folder, not a twin file");
  EXPECT_EQ(Twin.AzimuthDeg.Value, 101.25) << "a refused file changes nothing";
}

TEST(TwinFile, WhatTheFileLacksIsTheIdealPendulumAndIsNamed) {
  // Written by hand: bare numbers, a value the logs could not give, members the reader does not know.
  const std::string Text =
      "{\"note\": \"taken as ideal: anisotropy_ppm (the plane swept 40 of the 90 degrees needed)\",\n"
      " \"period_s\": 3.3, \"latitude_deg\": {\"value\": 47, \"source\": \"Site.txt\", \"comment\": \"Zurich\"},\n"
      " \"anisotropy_ppm\": {\"value\": null, \"missing\": \"the plane swept 40 of the 90 degrees needed\"},\n"
      " \"ring_time_s\": {\"value\": null}, \"future_member\": [1, 2, 3]}";
  // What the file lacks is recorded in two ways: a value gets a reason in Missing ("no value
  // given" for a bare null, "not in the file" when it is absent), while a lacking setting is
  // listed in Defaulted. Members the reader does not know, such as comment and future_member, are
  // passed over without an error.
  TTwin Twin;
  std::string Error;
  ASSERT_TRUE(ParseTwinJson(Text, Twin, Error)) << Error;
  EXPECT_EQ(Twin.AnisotropyPpm.Missing, "the plane swept 40 of the 90 degrees needed");
  EXPECT_EQ(Twin.RingTimeS.Missing, "no value given");
  EXPECT_EQ(Twin.StiffAxisDeg.Missing, "not in the file");
  // Only tick_us and drive appear here, in that order; lacking values are named through Missing
  // instead.
  EXPECT_EQ(Twin.Defaulted, (std::vector<std::string>{"tick_us", "drive"}));
  EXPECT_EQ(Twin.Drive, TControllerSettings());

  std::vector<std::string> Ideal;
  // Ideal lists each value the options took as ideal. latitude_deg and period_s are known here, so
  // they are not listed, and maximal_current_share and ellipse_damping_s are not listed either,
  // although the file lacks them.
  const TBobControllerOptions O = TwinControllerOptions(Twin, &Ideal);
  EXPECT_EQ(Ideal, (std::vector<std::string>{"period_ppm_per_k", "temperature_c", "amplitude_mm", "damping_time_s",
                                             "anisotropy_ppm", "stiff_axis_deg", "ring_time_s",
                                             "drive_accel_per_current", "azimuth_deg", "minor_axis_mm"}));
  // A default TPendulumOptions gives the ideal amplitude and damping time, while a lacking
  // anisotropy, ring, expansion or ellipse becomes 0.
  const TPendulumOptions Ideally;
  EXPECT_EQ(O.Pendulum.PeriodSeconds, 3.3);
  EXPECT_EQ(O.Pendulum.LatitudeDeg, 47);
  EXPECT_EQ(O.Pendulum.AnisotropyPpm, 0) << "a round support";
  EXPECT_EQ(O.Pendulum.RingTimeSeconds, 0) << "no ring";
  EXPECT_EQ(O.Pendulum.ExpansionPpmPerK, 0) << "a rod whose length ignores the temperature";
  EXPECT_EQ(O.Pendulum.AmplitudeMm, Ideally.AmplitudeMm);
  EXPECT_EQ(O.Pendulum.DampingTimeSeconds, Ideally.DampingTimeSeconds);
  EXPECT_EQ(O.Pendulum.EllipseMm, 0);
  EXPECT_EQ(O.DriveAccelPerCurrent, TBobControllerOptions().DriveAccelPerCurrent);
  // Without tick_us the tick is 100 us.
  EXPECT_EQ(O.TickMicroseconds, 100);
}

TEST(TwinFile, TheSimulatorTakesTheTwinsValues) {
  const TTwin Twin = FullTwin();
  std::vector<std::string> Ideal;
  const TBobControllerOptions O = TwinControllerOptions(Twin, &Ideal);
  EXPECT_EQ(Ideal, (std::vector<std::string>{"period_ppm_per_k", "ring_time_s"}));
  const TPendulumOptions& P = O.Pendulum;
  EXPECT_EQ(P.LatitudeDeg, 47.25);
  EXPECT_EQ(P.PeriodSeconds, Twin.PeriodS.Value);
  // The measured temperature becomes the pendulum's reference temperature.
  EXPECT_EQ(P.ReferenceTemperatureC, 18.4);
  EXPECT_EQ(P.AmplitudeMm, 228.5);
  EXPECT_EQ(P.DampingTimeSeconds, 9876.5);
  EXPECT_EQ(P.AnisotropyPpm, 11.8);
  // The stiff axis becomes AnisotropyAzimuthDeg, and the minor axis below becomes EllipseMm.
  EXPECT_EQ(P.AnisotropyAzimuthDeg, -12.5);
  EXPECT_EQ(P.AzimuthDeg, 101.25);
  EXPECT_EQ(P.EllipseMm, -3.75);
  EXPECT_EQ(O.DriveAccelPerCurrent, 4.1e-5);
  EXPECT_EQ(O.TickMicroseconds, 500);

  // The period's slope is half the rod's; a ring the logs saw is the simulator's.
  TTwin Ringed = Twin;
  // A period slope of 6 ppm/K becomes an expansion of 6 × 2 = 12 ppm/K; with this slope and the
  // ring now known, no value is left ideal.
  Ringed.PeriodPpmPerK = Value(6.0, 0.5, "thermal fit");
  Ringed.RingTimeS = Value(900, 60, "suspension fit");
  // Cleared so that the emptiness check sees only the names from the next call.
  Ideal.clear();
  const TBobControllerOptions R = TwinControllerOptions(Ringed, &Ideal);
  EXPECT_EQ(R.Pendulum.ExpansionPpmPerK, 12.0);
  EXPECT_EQ(R.Pendulum.RingTimeSeconds, 900);
  EXPECT_TRUE(Ideal.empty());
}

}  // namespace
