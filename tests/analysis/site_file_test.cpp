/*
 * Tests the site file, which holds one Latitude_deg line, and the hour line of the precession
 * figures. Each case is written to the same file and read back; the test checks presence,
 * validity, the problem text and the latitude. A removed file reads as absent with no problem. A
 * written latitude must read back exactly, and writing into a missing directory throws.
 */
#include "analysis/site_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "analysis/precession_text.h"
#include "support/temp_dir.h"

namespace {

struct TSiteCase {
  const char* Content;
  bool Valid;
  double LatitudeDeg;
};

TEST(SiteFile, ReadsOneLatitudeLine) {
  const TSiteCase Cases[] = {
      {"Latitude_deg=52\n", true, 52},
      {"Latitude_deg=-33.9\r\n", true, -33.9},
      {"\nLatitude_deg= 71.5 \n", true, 71.5},
      {"Latitude_deg=90", true, 90},
      {"Latitude_deg=90.01\n", false, 0},
      {"Latitude_deg=52,5\n", false, 0},
      {"Latitude_deg=nan\n", false, 0},
      {"Latitude_deg=\n", false, 0},
      {"Latitude=52\n", false, 0},
      {"", false, 0},
  };
  TTempDir Dir;
  const std::string Name = Dir.Str() + SiteFileName;
  for (const TSiteCase& C : Cases) {
    SCOPED_TRACE(C.Content);
    // Binary mode keeps "\r\n" as written, so the reader itself must strip the carriage return.
    std::ofstream(Name, std::ios::binary) << C.Content;
    const TSiteReading R = ReadSiteFile(Name);
    EXPECT_TRUE(R.Present);
    EXPECT_EQ(R.Valid, C.Valid);
    // The problem text is empty exactly when the reading is valid; an empty file counts as present
    // but invalid.
    EXPECT_EQ(R.Problem.empty(), C.Valid) << R.Problem;
    if (C.Valid) {
      EXPECT_EQ(R.LatitudeDeg, C.LatitudeDeg);
    }
  }
  // The same name, once removed, covers the absent case.
  std::filesystem::remove(Name);
  const TSiteReading Missing = ReadSiteFile(Name);
  EXPECT_FALSE(Missing.Present);
  EXPECT_TRUE(Missing.Problem.empty());
}

TEST(SiteFile, WritesTheWholeFileThatReadsBack) {
  TTempDir Dir;
  const std::string Name = Dir.Str() + SiteFileName;
  for (const double Latitude : {52.0, -33.9, 0.0, 47.123456789012}) {
    WriteSiteFile(Name, Latitude);
    const TSiteReading R = ReadSiteFile(Name);
    ASSERT_TRUE(R.Valid) << R.Problem;
    // Exact equality: the written text must keep enough digits for 47.123456789012 to round-trip.
    EXPECT_EQ(R.LatitudeDeg, Latitude);
  }
  EXPECT_EQ(FormatSiteFile(-33.9), "Latitude_deg=-33.9\n");
  EXPECT_EQ(FormatSiteFile(52), "Latitude_deg=52\n");
  EXPECT_THROW(WriteSiteFile(Dir.Str() + "missing/" + SiteFileName, 52), std::exception);
}

TEST(PrecessionText, HourLineWithAndWithoutTheSite) {
  TPrecessionFigures F;
  F.Measured[Span1h] = {900, -11.8612, 0.0123};
  F.FoucaultDegPerHour = -11.8526;
  F.AiryDegPerHour = 0.0014;
  F.ExpectedDegPerHour = -11.8511;
  F.DeviationPercent = -0.0853;
  F.DeviationSigma = -0.38;
  EXPECT_EQ(PrecessionHourLine(F),
            "Precession 1 h: -11.861 deg/h +- 0.012 (n=900), Foucault -11.853, Airy +0.001, expected -11.851, "
            "off -0.09 % (0.4 sigma)");
  // Unknown figures print as "----"; Airy's rate stays known.
  F.FoucaultDegPerHour = F.ExpectedDegPerHour = F.DeviationPercent = F.DeviationSigma = UnknownFigure;
  F.Measured[Span1h].StdErrDegPerHour = UnknownFigure;
  EXPECT_EQ(PrecessionHourLine(F),
            "Precession 1 h: -11.861 deg/h +- ---- (n=900), Foucault ----, Airy +0.001, expected ----, off ---- % "
            "(---- sigma)");
  F.Measured[Span1h] = {12, UnknownFigure, UnknownFigure};
  // Only the first 45 characters are compared.
  EXPECT_EQ(PrecessionHourLine(F).substr(0, 45), "Precession 1 h: ---- deg/h +- ---- (n=12), Fo");
}

}  // namespace
