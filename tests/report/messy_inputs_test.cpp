// The report of a messy set of files: stamps out of order, copies of a log, a folder that cannot
// be read, many files that are no logs. Each gives the right figures or says what it left out,
// never a wrong answer in silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "raw_log.h"
#include "report_rig.h"
#include "support/time_zone.h"
#include "without_read_override.h"

namespace {

namespace fs = std::filesystem;

// The rate every case's swings turn at; each report's overall rate is checked against it to within
// 0.02 degrees per hour, whatever lines it left out.
constexpr double Rate = -11.5;  // degrees per hour
constexpr int Swings = 3438;    // 3.82 hours every 4 s
// Span from the first swing to the last: 3437 intervals of 4 s, about 3.819 hours; the cases that
// skip lines expect this same span.
constexpr double SpanHours = (Swings - 1) * 4.0 / 3600;

// Parent folders are made first so cases can write into sub-folders such as backup, locked or
// junk.
void Write(const fs::path& Path, const std::string& Text) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// The run as the console writes it: a header and the swings from 09:00.
std::vector<std::string> RunLines() {
  // The header goes in front, so index 0 is the header and every later index is a swing line.
  std::vector<std::string> Lines = RawSwings(9 * 3600, Swings, Rate);
  Lines.insert(Lines.begin(), RawHeader(RawStamp(9 * 3600)));
  return Lines;
}

// What one case should give. A Records of -1 means no report folder may exist, and the figures
// below it are then not checked.
struct TExpected {
  int Status;
  std::string Message;  // on stderr
  int Records;          // -1: none written
  double SpanHours;
  uint64_t BadLines;
  size_t Duplicates;
  size_t Unreadable;
};

struct TCase {
  const char* Name;
  std::function<void(const fs::path&)> Make;  // writes the logs into the folder
  TExpected Expected;
  // Set for the case whose report has to run where folder modes are honoured.
  bool BoundByPermissions = false;
};

TEST(MessyInputs, EachGivesTheRightFiguresOrSaysWhatItLeftOut) {
  TTimeZoneForTest Utc("UTC");
  const std::vector<TCase> Cases = {
      {"a clean run",
       [](const fs::path& D) { Write(D / "run.log", RawJoin(RunLines())); },
       {0, "", Swings, SpanHours, 0, 0, 0}},
      {"a reversed file",
       [](const fs::path& D) {
         std::vector<std::string> L = RunLines();
         // Reversing also moves the header to the end and makes every stamp run backwards, so the
         // run is refused outright.
         std::reverse(L.begin(), L.end());
         Write(D / "run.log", RawJoin(L));
       },
       {1, "run.log: stamps mostly out of order", -1, 0, 0, 0, 0}},
      {"one stamp a year early",
       [](const fs::path& D) {
         std::vector<std::string> L = RunLines();
         L[1700].replace(0, 2, "25");
         Write(D / "run.log", RawJoin(L));
       },
       {0, "1 bad line skipped", Swings - 1, SpanHours, 1, 0, 0}},
      {"a block moved to the end",
       [](const fs::path& D) {
         std::vector<std::string> L = RunLines();
         std::rotate(L.begin() + 1000, L.begin() + 1450, L.end());
         Write(D / "run.log", RawJoin(L));
       },
       {0, "450 bad lines skipped", Swings - 450, SpanHours, 450, 0, 0}},
      {"the same log copied under another name",
       [](const fs::path& D) {
         Write(D / "run.log", RawJoin(RunLines()));
         Write(D / "backup" / "copy of run.log", RawJoin(RunLines()));
       },
       {0, "3438 records repeat those of", Swings, SpanHours, 0, 1, 0}},
      {"two copies cut at different times",
       [](const fs::path& D) {
         const std::vector<std::string> L = RunLines();
         // Header plus the first 1800 swings, so exactly 1800 records of b.log repeat those of
         // a.log.
         Write(D / "a.log", RawJoin(std::vector<std::string>(L.begin(), L.begin() + 1801)));
         Write(D / "b.log", RawJoin(L));
       },
       {0, "1800 records repeat those of", Swings, SpanHours, 0, 1, 0}},
      {"a sub-folder that cannot be read",
       [](const fs::path& D) {
         Write(D / "run.log", RawJoin(RunLines()));
         Write(D / "locked" / "later.log", RawHeader(RawStamp(86400)) + RawJoin(RawSwings(86400, 100, Rate)));
         // The folder's mode is restored further down, before its case ends.
         fs::permissions(D / "locked", fs::perms::none);
       },
       {3, "folder cannot be read: Permission denied", Swings, SpanHours, 1, 0, 1},
       true},
      {"3000 files that are no logs",
       [](const fs::path& D) {
         Write(D / "run.log", RawJoin(RunLines()));
         // Only 2980 of the 3000 are summed up in one line; the line count check below keeps the
         // rest of stderr short.
         for (int K = 0; K < 3000; ++K) Write(D / "junk" / ("note-" + std::to_string(K) + ".log"), "a note\n");
       },
       {0, "2980 more files that are no data logs, skipped", Swings, SpanHours, 3000, 0, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Logs, Out;
    C.Make(Logs.Path() / "logs");
    const fs::path Folder = Out.Path() / "r";
    TReportResult R;
    if (C.BoundByPermissions) {
      // The child writes its messages beside the report for the parent to read.
      fs::permissions(Out.Path(), fs::perms::all);
      // A status the report does not give in these cases, returned when the child can still list
      // the locked folder, so the case is skipped rather than failed.
      constexpr int CannotDrop = 99;
      const int Status = RunBoundByPermissions([&] {
        std::error_code Ec;
        // Comma expression: try to open the locked folder, then test whether that worked.
        if (fs::directory_iterator(Logs.Path() / "logs" / "locked", Ec), !Ec) return CannotDrop;
        const TReportResult Child = RunReportWith({"--latitude", "50", (Logs.Path() / "logs").string()}, Folder);
        std::ofstream(Out.Path() / "err.txt") << Child.Err;
        return Child.Status;
      });
      if (Status == CannotDrop) {
        // The mode is restored before skipping so the temporary folder can still be removed.
        fs::permissions(Logs.Path() / "logs" / "locked", fs::perms::owner_all);
        std::printf("[ SKIPPED  ] %s: this process reads any folder whatever its mode\n", C.Name);
        continue;
      }
      R.Status = Status;
      R.Err = ReadFile(Out.Path() / "err.txt");
      R.Folder = Folder;
      fs::permissions(Logs.Path() / "logs" / "locked", fs::perms::owner_all);
    } else {
      R = RunReportWith({"--latitude", "50", (Logs.Path() / "logs").string()}, Folder);
    }
    const TExpected& E = C.Expected;
    EXPECT_EQ(R.Status, E.Status) << R.Err;
    // An empty Message is found at position 0 in any stderr, so clean cases pass this check.
    EXPECT_NE(R.Err.find(E.Message), std::string::npos) << R.Err;
    // A refused run must leave no report folder behind.
    if (E.Records < 0) {
      EXPECT_FALSE(fs::exists(Folder));
      continue;
    }
    const nlohmann::json J = R.Summary();
    EXPECT_EQ(J["records"], E.Records);
    EXPECT_NEAR(J["span_hours"].get<double>(), E.SpanHours, 1e-6);
    EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Rate, 0.02);
    EXPECT_EQ(J["bad_lines_total"], E.BadLines);
    EXPECT_EQ(J["duplicates"].size(), E.Duplicates);
    EXPECT_EQ(J["unreadable"].size(), E.Unreadable);
    // The summary is marked partial exactly when some folder could not be read.
    EXPECT_EQ(J["partial"], E.Unreadable > 0);
    const std::string Page = R.File("report.html");
    if (E.Duplicates > 0) {
      EXPECT_NE(Page.find("id=\"duplicates\""), std::string::npos);
    }
    if (E.Unreadable > 0) {
      EXPECT_NE(Page.find("This report is partial"), std::string::npos);
      EXPECT_NE(Page.find("locked"), std::string::npos);
      EXPECT_EQ(J["unreadable"][0]["path"], (Logs.Path() / "logs" / "locked").string());
    }
    // Lines about files that are no logs stay few.
    EXPECT_LT(std::count(R.Err.begin(), R.Err.end(), '\n'), 30) << R.Err.substr(0, 2000);
    EXPECT_EQ(XmlLint(Folder / "report.html"), "");
  }
}

}  // namespace
