// The precise swing rows beside the data log: the header once at the top of each log set's file,
// whole lines, and a row that cannot be written counted and reported without a half line.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "logging/swing_row_log.h"
#include "model/console_error.h"
#include "support/temp_dir.h"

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

std::string ReadWhole(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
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

TEST(SwingRowLog, NamedAfterTheDataLog) {
  EXPECT_EQ(SwingRowFileName("/x/LogFiles/26-12-16_2330.log"), "/x/LogFiles/26-12-16_2330.csv");
  EXPECT_EQ(SwingRowFileName("/x/LogFiles/plain"), "/x/LogFiles/plain.csv");
}

TEST(SwingRowLog, EachLogSetsFileStartsWithTheHeaderOnce) {
  TTempDir Dir;
  uint64_t Errors = 0;
  TSwingRowLog Log(Errors);
  const std::string First = Dir.Str() + "26-12-16_2330.log";
  const std::string Second = Dir.Str() + "26-12-17_0000.log";
  Log.Append(First, Row(10));
  Log.Append(First, Row(11));
  Log.Append(Second, Row(12));
  EXPECT_EQ(ReadWhole(Dir.Str() + "26-12-16_2330.csv"),
            Lines({SwingRowHeader, FormatSwingRow(Row(10)), FormatSwingRow(Row(11))}));
  EXPECT_EQ(ReadWhole(Dir.Str() + "26-12-17_0000.csv"), Lines({SwingRowHeader, FormatSwingRow(Row(12))}));
  EXPECT_EQ(Log.Rows(), 3u);
  EXPECT_EQ(Errors, 0u);
}

TEST(SwingRowLog, AFileThatCannotBeWrittenIsCountedAndLeavesNoHalfLine) {
  TTempDir Dir;
  uint64_t Errors = 0;
  TSwingRowLog Log(Errors);
  // A folder in the way of the file.
  std::filesystem::create_directory(Dir.Str() + "blocked.csv");
  EXPECT_THROW(Log.Append(Dir.Str() + "blocked.log", Row(1)), EInOutError);
  EXPECT_EQ(Errors, 1u);

  // A file size limit that cuts the row: the file keeps only whole lines.
  const std::string Name = Dir.Str() + "full.log";
  Log.Append(Name, Row(2));
  const std::string Before = ReadWhole(Dir.Str() + "full.csv");
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = Before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  EXPECT_THROW(Log.Append(Name, Row(3)), EInOutError);
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadWhole(Dir.Str() + "full.csv"), Before);
  EXPECT_EQ(Errors, 2u);
  Log.Append(Name, Row(4));
  std::string After = Before;
  After += Lines({FormatSwingRow(Row(4))});
  EXPECT_EQ(ReadWhole(Dir.Str() + "full.csv"), After);
}

}  // namespace
