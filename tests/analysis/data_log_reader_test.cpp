#include "analysis/data_log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

// A record line at the given stamp with the angle as its precession angle.
std::string Record(const std::string& Stamp, int Angle) {
  char Line[256];
  std::snprintf(Line, sizeof Line,
                "%s ,     305, 1203, 2406,  310,  412, 20000, 20000, 2048, 3100,     0,     0, 2050,  812,  805,"
                "  9012,  9050, 32010,     0,   230, %5d,   153,   -88,    12,   -95, 215,  48, 10132, ",
                Stamp.c_str(), Angle);
  return Line;
}

std::string Header(const std::string& Stamp) {
  return Stamp + "**Precessa v 2025-11-02\n" + Stamp +
         "**,Status,AHHC_C,APC_C,ABC_C, WC_C,TPC_C1,TPC_C2,AMC_M,APC_M,TPC_M1,TPC_M2,AMR_M,APR_1,APR_2, TPR_1, "
         "TPR_2,TPR2_M, Minor, Major, Angle, QAmpX, QAmpY, QAngX, QAngY,Temp,Hygr,  Baro,\n";
}

void Write(const std::filesystem::path& Path, const std::string& Text) {
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

TEST(DataLogFile, RecordsMarkersAndBadLinesWithTheirNumbers) {
  const std::string Text = Header("26-01-01_10:00:00~  0") + Record("26-01-01_10:00:04~  0", 10) + "\n" +
                           "26-01-01_10:00:05~  0** Talk Off\n" + "garbage in the middle\n" +
                           Record("26-01-01_10:00:08~  0", 11) + "\n" +
                           Record("26-01-01_10:00:12~  0", 12).substr(0, 80);
  const TDataLogFile F = ParseDataLog(Text, "a.log");
  EXPECT_EQ(F.Problem, "");
  EXPECT_EQ(F.Lines, 7u);
  EXPECT_EQ(F.Headers, 1u);
  ASSERT_EQ(F.Records.size(), 2u);
  EXPECT_EQ(F.Records[1].Value[ColAngle], 11);
  ASSERT_EQ(F.Markers.size(), 1u);
  EXPECT_EQ(F.Markers[0].Text, "Talk Off");
  ASSERT_EQ(F.BadLines.size(), 2u);
  EXPECT_EQ(F.BadLines[0].Line, 5u);
  EXPECT_EQ(F.BadLines[0].Reason, "no time stamp at the start");
  EXPECT_EQ(F.BadLines[1].Line, 7u);
  EXPECT_EQ(F.BadLines[1].Reason.rfind("truncated last line: record cut short", 0), 0u) << F.BadLines[1].Reason;
  // A whole last record without its line feed is still a record.
  EXPECT_EQ(ParseDataLog(Header("26-01-01_10:00:00~  0") + Record("26-01-01_10:00:04~  0", 10), "b.log").Records.size(),
            1u);
}

TEST(DataLogFile, EmptyAndForeignFilesAreToldAsAWhole) {
  EXPECT_EQ(ParseDataLog("", "e.log").Problem, "empty file");
  const TDataLogFile Foreign = ParseDataLog("[2026-01-01 10:00] apache started\nGET / 200\n", "access.log");
  EXPECT_EQ(Foreign.Problem, "not a Precessa data log");
  EXPECT_TRUE(Foreign.BadLines.empty());  // not one bad line per line of somebody else's file
  EXPECT_EQ(ParseDataLog(std::string("\0\x01\x02\xff", 4), "bin.log").Problem, "not a Precessa data log");
  TTempDir Dir;
  EXPECT_EQ(ReadDataLogFile(Dir.Str() + "missing.log").Problem.rfind("cannot be read", 0), 0u);
}

// Three files as a restart and a day roll-over leave them: the second overlaps the first (two
// consoles? a clock set back), the third starts after midnight.
TEST(DataLogMerge, RecordsComeInTimeOrderAcrossFilesDaysAndRestarts) {
  TTempDir Dir;
  Write(Dir.Path() / "LogFiles" / "26-01-01_2350.log",
        Header("26-01-01_23:50:00~  0") + Record("26-01-01_23:50:04~  0", 1) + "\n" +
            Record("26-01-01_23:55:00~  0", 3) + "\n" + Record("26-01-01_23:59:59~999", 5) + "\n");
  Write(Dir.Path() / "LogFiles" / "26-01-01_2352.log",
        Header("26-01-01_23:52:00~  0") + Record("26-01-01_23:52:00~  1", 2) + "\n" +
            "26-01-01_23:56:00~  0** Talk Off\n" + Record("26-01-01_23:57:00~  0", 4) + "\n");
  Write(Dir.Path() / "LogFiles" / "26-01-02_0000.log",
        Header("26-01-02_00:00:00~  0") + "26-01-02_00:00:00~  0** Drive Enabled\n" +
            Record("26-01-02_00:00:00~  0", 6) + "\n" + Record("26-01-02_00:00:04~  0", 7) + "\n");
  Write(Dir.Path() / "LogFiles" / "26-01-01_2350.event", "not a data log\n");

  std::vector<TBadLine> Problems;
  const std::vector<std::string> Files = FindDataLogs({Dir.Str(), Dir.Str() + "nowhere"}, Problems);
  ASSERT_EQ(Files.size(), 3u);
  ASSERT_EQ(Problems.size(), 1u);
  EXPECT_EQ(Problems[0].Reason, "no such file or folder");

  struct TRun {
    std::optional<TLogTimeMs> From, To;
    std::vector<int> Angles;
    std::vector<std::string> Markers;
  } Runs[] = {
      {std::nullopt, std::nullopt, {1, 2, 3, 4, 5, 6, 7}, {"Talk Off", "Drive Enabled"}},
      {LogTimeOf(2026, 1, 1, 23, 55, 0, 0), LogTimeOf(2026, 1, 2, 0, 0, 0, 0), {3, 4, 5}, {"Talk Off"}},
      {LogTimeOf(2026, 1, 2, 0, 0, 0, 0), std::nullopt, {6, 7}, {"Drive Enabled"}},
  };
  for (const TRun& R : Runs) {
    TDataLogMerge Merge;
    if (R.From) Merge.From = *R.From;
    if (R.To) Merge.To = *R.To;
    std::vector<int> Angles;
    std::vector<std::string> Markers;
    TLogTimeMs Previous = 0;
    Merge.OnRecord = [&](const TDataLogRecord& Rec) {
      EXPECT_GE(Rec.Time, Previous);
      Previous = Rec.Time;
      Angles.push_back(static_cast<int>(Rec.Value[ColAngle]));
    };
    Merge.OnMarker = [&](const TDataLogMarker& M) { Markers.push_back(M.Text); };
    Merge.OnBadLine = [](const TBadLine& B) { ADD_FAILURE() << B.File << ":" << B.Line << " " << B.Reason; };
    EXPECT_EQ(Merge.Run(Files), R.Angles.size());
    EXPECT_EQ(Angles, R.Angles);
    EXPECT_EQ(Markers, R.Markers);
  }
}

TEST(DataLogMerge, UnreadableEmptyAndForeignFilesAreToldAndTheRestIsRead) {
  TTempDir Dir;
  Write(Dir.Path() / "good.log", Header("26-01-01_10:00:00~  0") + Record("26-01-01_10:00:04~  0", 1) + "\n");
  Write(Dir.Path() / "empty.log", "");
  Write(Dir.Path() / "foreign.log", "Jan  1 10:00:00 host kernel: hello\n");
  Write(Dir.Path() / "locked.log", Header("26-01-01_09:00:00~  0") + Record("26-01-01_09:00:04~  0", 9) + "\n");
  std::filesystem::permissions(Dir.Path() / "locked.log", std::filesystem::perms::none);
  const bool RootReadsAnyway = std::ifstream(Dir.Path() / "locked.log").good();

  std::vector<TBadLine> Problems;
  TDataLogMerge Merge;
  std::vector<TBadLine> Told;
  std::vector<int> Angles;
  Merge.OnBadLine = [&](const TBadLine& B) { Told.push_back(B); };
  Merge.OnRecord = [&](const TDataLogRecord& R) { Angles.push_back(static_cast<int>(R.Value[ColAngle])); };
  Merge.Run(FindDataLogs({Dir.Str()}, Problems));
  EXPECT_TRUE(Problems.empty());
  std::vector<std::string> Reasons;
  for (const TBadLine& B : Told) {
    EXPECT_EQ(B.Line, 0u);
    Reasons.push_back(std::filesystem::path(B.File).filename().string() + ": " + B.Reason);
  }
  std::vector<std::string> Expected = {"empty.log: empty file", "foreign.log: not a Precessa data log"};
  if (!RootReadsAnyway) Expected.insert(Expected.begin() + 1, "locked.log: cannot be read: Permission denied");
  std::sort(Reasons.begin(), Reasons.end());
  EXPECT_EQ(Reasons, Expected);
  const std::vector<int> Read = RootReadsAnyway ? std::vector<int>{9, 1} : std::vector<int>{1};
  EXPECT_EQ(Angles, Read);
}

// A file named again through its folder, through a link, through a path of another spelling, is
// read once; two files of the same content are two files.
TEST(DataLogFind, AFileNamedSeveralWaysIsReadOnce) {
  TTempDir Dir;
  const std::string Text = Header("26-01-01_10:00:00~  0") + Record("26-01-01_10:00:04~  0", 1) + "\n";
  Write(Dir.Path() / "logs" / "a.log", Text);
  Write(Dir.Path() / "logs" / "copy.log", Text);
  std::filesystem::create_directory_symlink(Dir.Path() / "logs", Dir.Path() / "linked");
  std::filesystem::create_symlink(Dir.Path() / "logs" / "a.log", Dir.Path() / "b.log");
  std::vector<TBadLine> Problems;
  const std::vector<std::string> Files =
      FindDataLogs({Dir.Str() + "logs/a.log", Dir.Str() + "logs", Dir.Str() + "b.log", Dir.Str() + "linked",
                    Dir.Str() + "logs/../logs/./a.log", Dir.Str() + "missing.log", Dir.Str() + "missing.log"},
                   Problems);
  EXPECT_EQ(Files, (std::vector<std::string>{Dir.Str() + "logs/a.log", Dir.Str() + "logs/copy.log"}));
  EXPECT_EQ(Problems.size(), 2u);
}

// A run through the night the clocks go back, in two files: the console restarted in the
// repeated hour. The records come in real-time order, each file in the order of its lines.
TEST(DataLogMerge, TheRepeatedHourOfAutumnInRealTimeOrder) {
  const TTimeZoneForTest Berlin("Europe/Berlin");
  TTempDir Dir;
  Write(Dir.Path() / "26-10-25_0150.log",
        Header("26-10-25_01:50:00~  0") + Record("26-10-25_01:50:04~  0", 1) + "\n" +
            Record("26-10-25_02:30:00~  0", 2) + "\n" + Record("26-10-25_02:59:59~999", 3) + "\n" +
            Record("26-10-25_02:00:03~  0", 4) + "\n" + "26-10-25_02:10:00~  0** Talk Off\n");
  Write(Dir.Path() / "26-10-25_0220.log", Header("26-10-25_02:20:00~  0") + Record("26-10-25_02:20:04~  0", 5) + "\n" +
                                              Record("26-10-25_02:59:58~  0", 6) + "\n" +
                                              Record("26-10-25_03:00:02~  0", 7) + "\n" +
                                              // The clock set back by a few minutes by hand: a
                                              // stamp that goes back is a bad line.
                                              Record("26-10-25_02:58:00~  0", 8) + "\n");
  std::vector<TBadLine> Problems;
  TDataLogMerge Merge;
  std::vector<int> Angles;
  std::vector<TRealTimeMs> Times;
  std::vector<std::string> Markers;
  Merge.OnRecord = [&](const TDataLogRecord& R) {
    Angles.push_back(static_cast<int>(R.Value[ColAngle]));
    Times.push_back(R.Time);
  };
  Merge.OnMarker = [&](const TDataLogMarker& M) { Markers.push_back(Merge.Zone.FormatIso(M.Time) + " " + M.Text); };
  std::vector<std::string> Bad;
  Merge.OnBadLine = [&](const TBadLine& B) {
    Bad.push_back(std::filesystem::path(B.File).filename().string() + ":" + std::to_string(B.Line) + " " + B.Reason);
  };
  EXPECT_EQ(Merge.Run(FindDataLogs({Dir.Str()}, Problems)), 7u);
  EXPECT_EQ(Angles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Bad, std::vector<std::string>{"26-10-25_0220.log:6 stamp goes back in time (before that of line 5)"});
  ASSERT_EQ(Times.size(), 7u);
  EXPECT_EQ(Merge.Zone.FormatIso(Times[3]), "2026-10-25T02:00:03.000+01:00");
  EXPECT_EQ(Merge.Zone.FormatIso(Times[4]), "2026-10-25T02:20:04.000+01:00");
  EXPECT_EQ(Times[6] - Times[2], MsPerHour + 2001);  // 02:59:59.999 summer time to 03:00:02 winter time
  EXPECT_EQ(Markers, (std::vector<std::string>{"2026-10-25T02:10:00.000+01:00 Talk Off"}));
}

}  // namespace

namespace {

// The stamp of a swing Seconds after 2026-03-10 09:00, or a day (Days) off it.
std::string StampAt(int Seconds, int Days = 0) {
  char S[96];
  std::snprintf(S, sizeof S, "26-03-%02d_%02d:%02d:%02d~  0", 10 + Days, 9 + Seconds / 3600, Seconds / 60 % 60,
                Seconds % 60);
  return S;
}

}  // namespace

// Stamps that leave a file's order: the lines off its longest forward run are bad lines with
// their reason and never come out as records; a file mostly out of order is left out whole.
TEST(DataLogFile, StampsOutOfOrderAreBadLinesAndNeverRecords) {
  TTimeZoneForTest Utc("UTC");
  struct TCase {
    const char* Name;
    std::vector<int> Seconds;        // of the records in file order; 100000 + s: a day and more later
    std::vector<uint64_t> BadLines;  // line numbers (the header takes lines 1 and 2)
    const char* Reason;              // of the first bad line
    bool Whole;                      // the file is left out
  } Cases[] = {
      {"in order", {4, 8, 12, 16, 20}, {}, "", false},
      {"one stamp early", {4, 8, 1, 16, 20}, {5}, "stamp goes back in time (before that of line 4)", false},
      {"a block moved to the end",
       {4, 8, 24, 28, 12, 16, 20},
       {5, 6},
       "stamp out of order (later than the lines after it)",
       false},
      {"one stamp a day and more ahead",
       {4, 8, 100012, 16, 20},
       {5},
       "stamp out of order (later than the lines after it)",
       false},
      {"the last stamp a day and more ahead",
       {4, 8, 12, 16, 100020},
       {7},
       "stamp more than a day away from the rest of the file",
       false},
      {"the first stamp a day and more early",
       {-100004, 8, 12, 16, 20},
       {1, 2, 3},
       "stamp more than a day away from the rest of the file",
       false},
      {"reversed", {20, 16, 12, 8, 4}, {}, "", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The header's stamp goes with the first record in order, so it never goes back itself.
    std::string Text = Header(StampAt(0));
    if (C.Seconds.front() < 0) Text = Header(StampAt(0, -2));
    for (const int S : C.Seconds) {
      const int Days = S >= 100000 ? 2 : S < -100000 ? -2 : 0;
      Text += Record(StampAt(Days > 0 ? S - 100000 : Days < 0 ? -S - 100000 : S, Days), S % 360) + "\n";
    }
    const TDataLogFile F = ParseDataLog(Text, "a.log");
    if (C.Whole) {
      EXPECT_NE(F.Problem.find("stamps mostly out of order"), std::string::npos) << F.Problem;
      EXPECT_TRUE(F.Records.empty());
      continue;
    }
    EXPECT_EQ(F.Problem, "");
    std::vector<uint64_t> Bad;
    for (const TBadLine& B : F.BadLines) Bad.push_back(B.Line);
    EXPECT_EQ(Bad, C.BadLines);
    if (!F.BadLines.empty()) {
      EXPECT_EQ(F.BadLines[0].Reason, C.Reason);
    }
    const auto BadRecords = std::count_if(C.BadLines.begin(), C.BadLines.end(), [](uint64_t L) { return L > 2; });
    EXPECT_EQ(F.Records.size() + static_cast<size_t>(BadRecords), C.Seconds.size());
    for (size_t K = 1; K < F.Records.size(); ++K) EXPECT_LE(F.Records[K - 1].Time, F.Records[K].Time);
  }
}

// A copy of a log under another name, and two copies cut at different moments: each record is
// handed on once and the copies are named with the file they repeat.
TEST(DataLogMerge, RecordsOfACopyAreHandedOnOnce) {
  TTimeZoneForTest Utc("UTC");
  TTempDir Dir;
  std::string Text = Header(StampAt(0));
  for (int K = 1; K <= 20; ++K) Text += Record(StampAt(4 * K), K) + "\n";
  Text += StampAt(81) + "** Talk Off\n";
  std::string Early = Header(StampAt(0));  // copied while the console still wrote
  for (int K = 1; K <= 12; ++K) Early += Record(StampAt(4 * K), K) + "\n";
  Write(Dir.Path() / "a.log", Text);
  Write(Dir.Path() / "b-copy.log", Text);
  Write(Dir.Path() / "c-early.log", Early);
  std::vector<TBadLine> Problems;
  TDataLogMerge Merge;
  std::vector<int> Angles;
  int Markers = 0;
  Merge.OnRecord = [&](const TDataLogRecord& R) { Angles.push_back(static_cast<int>(R.Value[ColAngle])); };
  Merge.OnMarker = [&](const TDataLogMarker&) { ++Markers; };
  EXPECT_EQ(Merge.Run(FindDataLogs({Dir.Str()}, Problems)), 20u);
  std::vector<int> Expected(20);
  for (int K = 0; K < 20; ++K) Expected[static_cast<size_t>(K)] = K + 1;
  EXPECT_EQ(Angles, Expected);
  EXPECT_EQ(Markers, 1);
  ASSERT_EQ(Merge.Duplicates.size(), 2u);
  EXPECT_EQ(Merge.Duplicates[0].File, Dir.Str() + "b-copy.log");
  EXPECT_EQ(Merge.Duplicates[0].Of, Dir.Str() + "a.log");
  EXPECT_EQ(Merge.Duplicates[0].Records, 20u);
  EXPECT_EQ(Merge.Duplicates[1].File, Dir.Str() + "c-early.log");
  EXPECT_EQ(Merge.Duplicates[1].Records, 12u);
  // Another record at the same moment with other values is no copy.
  Write(Dir.Path() / "d-other.log", Header(StampAt(0)) + Record(StampAt(4), 99) + "\n");
  Angles.clear();
  EXPECT_EQ(Merge.Run(FindDataLogs({Dir.Str()}, Problems)), 21u);
}

// A folder and a path that cannot be read are told as unreadable; the rest is found.
TEST(DataLogFind, AFolderThatCannotBeReadIsTold) {
  TTempDir Dir;
  Write(Dir.Path() / "logs" / "a.log", Header(StampAt(0)) + Record(StampAt(4), 1) + "\n");
  Write(Dir.Path() / "logs" / "locked" / "b.log", Header(StampAt(0)) + Record(StampAt(8), 2) + "\n");
  std::filesystem::permissions(Dir.Path() / "logs" / "locked", std::filesystem::perms::none);
  const bool RootReadsAnyway = std::filesystem::exists(Dir.Path() / "logs" / "locked" / "b.log");
  std::vector<TBadLine> Problems;
  const std::vector<std::string> Files = FindDataLogs({Dir.Str() + "logs", Dir.Str() + "gone"}, Problems);
  std::filesystem::permissions(Dir.Path() / "logs" / "locked", std::filesystem::perms::owner_all);
  ASSERT_EQ(Problems.size(), RootReadsAnyway ? 1u : 2u);
  for (const TBadLine& P : Problems) EXPECT_TRUE(P.Unreadable) << P.File;
  EXPECT_EQ(Problems.back().Reason, "no such file or folder");
  if (!RootReadsAnyway) {
    EXPECT_EQ(Problems[0].File, Dir.Str() + "logs/locked");
    EXPECT_EQ(Problems[0].Reason, "folder cannot be read: Permission denied");
    EXPECT_EQ(Files, std::vector<std::string>{Dir.Str() + "logs/a.log"});
  }
}
