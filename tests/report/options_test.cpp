/*
 * Tests that ParseReportOptions turns argument lists into a latitude, an output folder, data
 * paths, time bounds and a help flag, or into an error. Each table case either names a phrase the
 * error must contain or gives the exact fields expected. The progress-bar test formats bar lines
 * directly, then draws into a temporary file and checks from its position and contents whether
 * anything was written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/progress_bar.h"
#include "report/report_options.h"

namespace {

TEST(ReportOptions, CommandLines) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Error;  // a part of it; "" when fine
    std::optional<double> Latitude = std::nullopt;
    std::string Out = "";
    std::vector<std::string> Paths = {};
  } Cases[] = {
      {{"LogFiles"}, "", std::nullopt, "", {"LogFiles"}},
      {{"--latitude", "52.5", "--out", "r", "a.log", "b"}, "", 52.5, "r", {"a.log", "b"}},
      {{"--latitude=-33.9", "--out=r", "--", "--odd-name.log"}, "", -33.9, "r", {"--odd-name.log"}},
      {{"--from", "26-03-10_09:00", "--to", "2026-03-11", "x"}, "", std::nullopt, "", {"x"}},
      {{}, "no data log or folder given"},
      {{"--latitude", "91", "x"}, "--latitude wants degrees from -90 to 90"},
      {{"--latitude", "north", "x"}, "--latitude wants degrees"},
      {{"--from", "tomorrow", "x"}, "--from wants YY-MM-DD_HH:MM or ISO 8601"},
      {{"--from", "2026-03-11", "--to", "2026-03-10", "x"}, "--to must come after --from"},
      {{"x", "--out"}, "--out needs a value"},
      {{"--verbose", "x"}, "unknown option --verbose"},
  };
  for (const TCase& C : Cases) {
    // Traces by the first argument; the empty list has none to index, so it shows "(none)".
    SCOPED_TRACE(C.Arguments.empty() ? "(none)" : C.Arguments[0]);
    const TParsedReportOptions P = ParseReportOptions(C.Arguments);
    if (!C.Error.empty()) {
      // A case passes if the error merely contains its phrase, so wording can grow around it.
      EXPECT_NE(P.Error.find(C.Error), std::string::npos) << P.Error;
      continue;
    }
    EXPECT_EQ(P.Error, "");
    EXPECT_EQ(P.Options.LatitudeDeg, C.Latitude);
    EXPECT_EQ(P.Options.OutDir, C.Out);
    EXPECT_EQ(P.Options.Paths, C.Paths);
  }
  // The short form 26-03-10_09:00 must read as 2026-03-10 09:00, and a bare ISO date as midnight.
  const TParsedReportOptions Times = ParseReportOptions({"--from", "26-03-10_09:00", "--to", "2026-03-11", "x"});
  EXPECT_EQ(Times.Options.From, LogTimeOf(2026, 3, 10, 9, 0, 0, 0));
  EXPECT_EQ(Times.Options.To, LogTimeOf(2026, 3, 11, 0, 0, 0, 0));
  EXPECT_TRUE(ParseReportOptions({"--help"}).Options.ShowHelp);
}

TEST(ProgressBar, FillsWithTheFractionAndDrawsOnlyOnATerminal) {
  char Line[64];
  TProgressBar::Format(0.5, 10, Line, sizeof Line);
  EXPECT_STREQ(Line, "[#####.....]  50%");
  // A fraction above one is drawn as a full bar at 100%.
  TProgressBar::Format(1.2, 4, Line, sizeof Line);
  EXPECT_STREQ(Line, "[####] 100%");
  std::FILE* Out = std::tmpfile();
  {
    TProgressBar NotATerminal(Out, false);
    NotATerminal.Update(1, 2 * TProgressBar::MinTotal);
    TProgressBar SmallInput(Out, true);
    SmallInput.Update(1, 1000);
  }
  // A file position of zero shows that neither bar wrote any bytes.
  EXPECT_EQ(std::ftell(Out), 0);
  {
    TProgressBar Bar(Out, true);
    Bar.Update(TProgressBar::MinTotal, 2 * TProgressBar::MinTotal);
  }
  std::rewind(Out);
  char Text[128] = {};
  EXPECT_GT(std::fread(Text, 1, sizeof Text - 1, Out), 0u);
  // Half of MinTotal's double fills 20 of the 40 cells, on a line opened by a carriage return.
  EXPECT_STREQ(Text, "\rreading [####################....................]  50%\n");
  std::fclose(Out);
}

}  // namespace
