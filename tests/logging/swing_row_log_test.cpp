// The precise swing rows beside the data log: the header once at the top of each log set's file,
// whole lines, and rows that cannot be written kept in order, with the header, until there is
// room, like the lines of the other logs.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "logging/swing_row_log.h"
#include "model/console_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The lines joined, each with its line feed.
std::string Lines(std::initializer_list<std::string> Texts) {
  std::string All;
  for (const std::string& T : Texts) {
    All += T;
    All += '\n';
  }
  return All;
}

TSwingRow Row(double AngleDeg) {
  TSwingRow R;
  R.RealTimeMs = 1767225600000;
  R.AngleDeg = AngleDeg;
  R.SemiMajorMm = 230;
  R.SemiMinorMm = -0.42;
  R.PeriodS = 4.0123;
  return R;
}

class SwingRowLog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
  }
  fs::path LogDir() const { return Dir.Path() / "LogFiles"; }
  std::string RowFile() const { return SwingRowFileName(Logging.LogFileName); }

  TTempDir Dir;
  TFixedClock Clock{{2026, 12, 16, 23, 30, 1, 0}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  TSwingRowLog Log{Logging};
};

TEST(SwingRowFileName, NamedAfterTheDataLog) {
  EXPECT_EQ(SwingRowFileName("/x/LogFiles/26-12-16_2330.log"), "/x/LogFiles/26-12-16_2330.csv");
  EXPECT_EQ(SwingRowFileName("/x/LogFiles/plain"), "/x/LogFiles/plain.csv");
}

TEST_F(SwingRowLog, EachLogSetsFileStartsWithTheHeaderOnce) {
  const std::string First = Dir.Str() + "26-12-16_2330.log";
  const std::string Second = Dir.Str() + "26-12-17_0000.log";
  Log.Append(First, Row(10));
  Log.Append(First, Row(11));
  Log.Append(Second, Row(12));
  EXPECT_EQ(ReadFile(Dir.Str() + "26-12-16_2330.csv"),
            Lines({SwingRowHeader, FormatSwingRow(Row(10)), FormatSwingRow(Row(11))}));
  EXPECT_EQ(ReadFile(Dir.Str() + "26-12-17_0000.csv"), Lines({SwingRowHeader, FormatSwingRow(Row(12))}));
  // A file emptied under the console starts again with the header.
  fs::resize_file(Dir.Str() + "26-12-17_0000.csv", 0);
  Log.Append(Second, Row(13));
  EXPECT_EQ(ReadFile(Dir.Str() + "26-12-17_0000.csv"), Lines({SwingRowHeader, FormatSwingRow(Row(13))}));
  EXPECT_EQ(Log.Rows(), 4u);
  EXPECT_EQ(Logging.WriteErrors, 0u);
}

// Rows that cannot be written are kept: the file gets its header and the rows in their order, once
// there is room, before any later row; the data log's lines go their own way meanwhile; the spell
// counts the rows with the other lines.
TEST_F(SwingRowLog, RowsThatCannotBeWrittenAreKeptAndWrittenInOrder) {
  std::vector<std::string> Memo;
  Logging.OnMemo = [&](const std::string& Line) { Memo.push_back(Line); };
  fs::remove_all(LogDir());
  try {
    Log.Append(Logging.LogFileName, Row(1));
    FAIL() << "the first failed row raises when nobody hears of it";
  } catch (const EInOutError& E) {
    EXPECT_EQ(std::string(E.what()).find("Can't open log file \"" + RowFile() + "\""), 0u) << E.what();
  }
  Log.Append(Logging.LogFileName, Row(2));
  EXPECT_EQ(Logging.PendingLines(), 2u);
  EXPECT_EQ(Logging.WriteErrors, 2u);
  EXPECT_EQ(Log.Rows(), 0u);

  fs::create_directory(LogDir());
  Logging.AddToLog("** marker");  // retries the rows first
  Log.Append(Logging.LogFileName, Row(3));
  EXPECT_EQ(ReadFile(RowFile()),
            Lines({SwingRowHeader, FormatSwingRow(Row(1)), FormatSwingRow(Row(2)), FormatSwingRow(Row(3))}));
  EXPECT_EQ(Log.Rows(), 3u);
  EXPECT_EQ(Logging.PendingLines(), 0u);
  ASSERT_EQ(Memo.size(), 1u);
  EXPECT_TRUE(Memo[0].ends_with(": 2 lines kept and written, 0 lost")) << Memo[0];
}

// A file size limit that cuts the row: the file keeps only whole lines, and the row is written
// whole once the limit is gone.
TEST_F(SwingRowLog, ARowCutShortLeavesNoHalfLine) {
  std::vector<std::string> Errors;
  Logging.OnWriteError = [&](const std::string& E) { Errors.push_back(E); };
  Log.Append(Logging.LogFileName, Row(1));
  const std::string Before = ReadFile(RowFile());
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = Before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  Log.Append(Logging.LogFileName, Row(2));
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadFile(RowFile()), Before);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].find("Can't write log file \"" + RowFile() + "\""), 0u) << Errors[0];

  Log.Append(Logging.LogFileName, Row(3));
  EXPECT_EQ(ReadFile(RowFile()), Before + Lines({FormatSwingRow(Row(2)), FormatSwingRow(Row(3))}));
  EXPECT_EQ(Log.Rows(), 3u);
}

}  // namespace
