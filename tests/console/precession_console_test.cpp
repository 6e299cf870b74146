// The precession figures in the console: where the latitude comes from at start-up, the
// operator's entry in the Precession window, the window's check box, the command line, and the
// swing records feeding the figures and the hourly event-log line.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "analysis/precession_text.h"
#include "analysis/site_file.h"
#include "console/console_internals.h"
#include "console/console_options.h"
#include "console_rig.h"

namespace {

const double None = std::nan("");

class PrecessionSiteTest : public ::testing::Test, public TConsoleRig {
 protected:
  std::string SitePath() const { return LogDir() + "Site.txt"; }
  void WriteSite(const std::string& Content) {
    std::filesystem::create_directories(LogDir());
    std::ofstream(SitePath(), std::ios::binary) << Content;
  }
  std::string ReadSite() const {
    std::ifstream In(SitePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  void EnterLatitude(const std::string& Text) {
    Console.FrmPrecession().TbxLatitude.Text = Text;
    Console.Dispatch([this] { Console.FrmPrecession().LatitudeEnter(); });
  }
  bool MemoHas(const std::string& Start) const {
    for (const std::string& L : Console.Form().Memo.Lines())
      if (L.starts_with(Start)) return true;
    return false;
  }
};

TEST_F(PrecessionSiteTest, LatitudeFromCommandLineSiteFileOrSimulator) {
  // Beside the simulator the data folder is the simulation's: its site file is made to hold the
  // simulated latitude, so that precessa-report reads the logs at the latitude they were made
  // at; the memo and the event log say when it is written. For a real controller (no simulated
  // latitude) the console never writes it.
  const struct {
    const char* Site;
    double Option, Simulated;
    const char* Shown;
    bool KeptAsBad;
    const char* SiteAfter;  // nullptr: no file
    const char* Said;       // the memo's and the event log's line, "" for none
  } Cases[] = {
      {nullptr, None, None, "----", false, nullptr, ""},
      {"Latitude_deg=47.5\n", None, None, "47.5", false, "Latitude_deg=47.5\n", ""},
      {"Latitude_deg=47.5\n", -10, None, "-10", false, "Latitude_deg=47.5\n", ""},
      {nullptr, None, 52, "52", false, "Latitude_deg=52\n",
       "Site File written with the simulated pendulum's latitude 52 for precessa-report"},
      {"Latitude_deg=52\n", None, 52, "52", false, "Latitude_deg=52\n", ""},
      {"Latitude_deg=47.5\n", None, 52, "52", false, "Latitude_deg=52\n",
       "Site File said Latitude_deg=47.5; the simulated pendulum's latitude 52 is written in its place (read this "
       "folder's earlier logs with precessa-report --latitude 47.5)"},
      {"Latitude_deg=47.5\n", -10, -33.9, "-10", false, "Latitude_deg=-33.9\n", "Site File said Latitude_deg=47.5"},
      {"Latitude_deg=north\n", None, 52, "52", true, "Latitude_deg=52\n", "Site File written"},
      {"Latitude_deg=123\n", None, None, "----", true, nullptr, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Site ? C.Site : "no file") << " simulated " << C.Simulated);
    TConsoleRig Rig;
    if (C.Site) {
      std::filesystem::create_directories(Rig.LogDir());
      std::ofstream(Rig.LogDir() + "Site.txt", std::ios::binary) << C.Site;
    }
    TConsoleInternals::Precession(Rig.Console).OptionLatitudeDeg = C.Option;
    TConsoleInternals::Precession(Rig.Console).SimulatedLatitudeDeg = C.Simulated;
    Rig.Start();
    EXPECT_EQ(Rig.Console.FrmPrecession().TbxLatitude.Text, C.Shown);
    const double Latitude = Rig.Console.PrecessionFigures().LatitudeDeg;
    EXPECT_EQ(std::isfinite(Latitude), std::string(C.Shown) != "----");
    // Foucault's rate follows, or stays unknown.
    EXPECT_EQ(Rig.Console.FrmPrecession().TbxFoucault.Text == "----", !std::isfinite(Latitude));
    EXPECT_EQ(std::filesystem::exists(Rig.LogDir() + "Site.txt.bad"), C.KeptAsBad);
    if (C.KeptAsBad) {
      bool Said = false;
      for (const std::string& L : Rig.Console.Form().Memo.Lines()) Said |= L.starts_with("Site File has no latitude");
      EXPECT_TRUE(Said);
    }
    // The site file beside the data log, where precessa-report looks for it.
    const std::string Site = std::filesystem::path(Rig.Console.Logging().LogFileName).parent_path() / "Site.txt";
    EXPECT_EQ(std::filesystem::exists(Site), C.SiteAfter != nullptr);
    if (C.SiteAfter) {
      EXPECT_EQ(ReadFile(Site), C.SiteAfter);
    }
    const auto Lines = [](const std::vector<std::string>& All) {
      std::vector<std::string> Found;
      for (const std::string& L : All)
        if (L.starts_with("Site File said") || L.starts_with("Site File written")) Found.push_back(L);
      return Found;
    };
    const std::vector<std::string> Memo = Lines(Rig.Console.Form().Memo.Lines());
    const std::vector<std::string> Events = Lines(Rig.Events());
    EXPECT_EQ(Memo, Events);
    if (*C.Said == '\0') {
      EXPECT_TRUE(Memo.empty()) << Memo.front();
    } else {
      ASSERT_EQ(Memo.size(), 1u);
      EXPECT_TRUE(Memo[0].starts_with(C.Said)) << Memo[0];
    }
  }
}

// Beside the simulator the operator's entry is used for the run, but the site file keeps the
// latitude of the simulation's logs.
TEST_F(PrecessionSiteTest, BesideTheSimulatorAnEntryLeavesTheSimulationsSiteFile) {
  TConsoleInternals::Precession(Console).SimulatedLatitudeDeg = 52;
  Start();
  EnterLatitude("-33.9");
  EXPECT_DOUBLE_EQ(Console.Precession().LatitudeDeg(), -33.9);
  EXPECT_EQ(Console.FrmPrecession().TbxFoucault.Text, "+8.389");
  EXPECT_EQ(ReadSite(), "Latitude_deg=52\n");
  const std::string Line = "Latitude_deg=-33.9 for this run; Site.txt keeps the simulated pendulum's 52";
  EXPECT_EQ(Events().back(), Line);
  EXPECT_EQ(Console.Form().Memo.Lines().back(), Line);
}

TEST_F(PrecessionSiteTest, EnterStoresAValidLatitudeAndRefusesOthers) {
  WriteSite("Latitude_deg=52\n");
  Start();
  EnterLatitude(" -33.9 ");
  EXPECT_DOUBLE_EQ(Console.Precession().LatitudeDeg(), -33.9);
  EXPECT_EQ(ReadSite(), "Latitude_deg=-33.9\n");
  EXPECT_EQ(Console.FrmPrecession().TbxLatitude.Text, "-33.9");
  EXPECT_EQ(Console.FrmPrecession().TbxFoucault.Text, "+8.389");
  EXPECT_NEAR(Console.PrecessionFigures().FoucaultDegPerHour, 8.389, 0.001);
  EXPECT_EQ(Events().back(), "Site Latitude_deg=-33.9");

  for (const char* Bad : {"north", "91", "-90.5", "52,5", "", "nan", "inf"}) {
    SCOPED_TRACE(Bad);
    EnterLatitude(Bad);
    EXPECT_TRUE(MemoHas("Latitude \"" + std::string(Bad) + "\" is not a number in -90..90"));
    EXPECT_DOUBLE_EQ(Console.Precession().LatitudeDeg(), -33.9);
    EXPECT_EQ(Console.FrmPrecession().TbxLatitude.Text, "-33.9");
    EXPECT_EQ(ReadSite(), "Latitude_deg=-33.9\n");
  }
}

TEST_F(PrecessionSiteTest, ALatitudeThatCannotBeStoredIsStillUsed) {
  Start();
  std::string Error;
  Console.OnError = [&Error](const std::string& Message) { Error = Message; };
  std::filesystem::create_directory(SitePath());  // a directory where the file should go
  EnterLatitude("45");
  EXPECT_NE(Error.find("Site.txt"), std::string::npos) << Error;
  EXPECT_DOUBLE_EQ(Console.Precession().LatitudeDeg(), 45);
  EXPECT_EQ(Events().back(), "Site Latitude_deg=45");
}

TEST_F(PrecessionSiteTest, CheckBoxShowsTheWindowAndClosingUnticksIt) {
  Start();
  EXPECT_FALSE(Console.FrmPrecession().Visible());
  Console.Dispatch([this] { Console.Form().CbxShowPrecession.SetChecked(true); });
  EXPECT_TRUE(Console.FrmPrecession().Visible());
  Console.Dispatch([this] { Console.FrmPrecession().Close(); });
  EXPECT_FALSE(Console.FrmPrecession().Visible());
  EXPECT_FALSE(Console.Form().CbxShowPrecession.Checked());
  Console.Dispatch([this] { Console.Form().CbxShowPrecession.SetChecked(true); });
  Console.Dispatch([this] { Console.Form().CbxShowPrecession.SetChecked(false); });
  EXPECT_FALSE(Console.FrmPrecession().Visible());
}

// Swing records as position processing leaves them: the plane turning at -11.85 deg/h, an
// ellipse of 230 by 2 mm at the centre pass, 4 s swings; the console's swing clock is the test's.
// No position readings come with them, so no swing's ellipse is known from its readings: the
// rows' minor axis, and with it Airy's rate, stay unknown.
TEST_F(PrecessionSiteTest, SwingRecordsFeedTheFiguresAndOneLineAnHour) {
  WriteSite("Latitude_deg=52\n");
  Start();
  double Now = 5000;
  TConsoleInternals::Precession(Console).SecondsNow = [&Now] { return Now; };
  TalkOn();
  TConsoleInternals::Image(Console).EllipseMajorAxis_mm = 230;
  TConsoleInternals::Image(Console).EllipseMinorAxis_mm = 2;
  TConsoleInternals::Image(Console).PeriodTime_Ticks = 40000;
  const auto Swing = [&] {
    Now += 4;
    TConsoleInternals::Image(Console).PrecessionAngle_Degrees = std::remainder(70 - 11.85 * (Now - 5000) / 3600, 360.0);
    Console.Dispatch([this] { TConsoleInternals::Logging(Console).LogData(); });
  };
  const TFormPrecession& W = Console.FrmPrecession();
  // The running averages settle for 66 swings after Talk: no figure takes them, the window says so.
  for (int K = 0; K < 30; ++K) Swing();
  EXPECT_EQ(W.TbxSettling.Text, "settling (36 swings)");
  EXPECT_EQ(W.TbxFigures[Span1h][ColMeasured].Text, "----");
  EXPECT_EQ(W.TbxFigures[Span1h][ColSwings].Text, "0");
  EXPECT_EQ(W.TbxVerdict[Span1h].Text, "---- settling");
  // Then the hour fills: withheld until its settled swings cover 90 % of it (66 * 4 s + 3240 s).
  while (Now < 5000 + 3480) Swing();
  EXPECT_EQ(W.TbxSettling.Text, "");
  EXPECT_EQ(W.TbxFigures[Span1h][ColMeasured].Text, "----");
  EXPECT_EQ(W.TbxVerdict[Span1h].Text, "---- filling (89 %)");
  while (Now < 5000 + 3520) Swing();
  EXPECT_EQ(W.TbxFigures[Span1h][ColMeasured].Text, "-11.850");
  while (Now < 5000 + 2 * 3600 + 10) Swing();

  const TPrecessionFigures& F = Console.PrecessionFigures();
  const TPrecessionSpanFigures& Talk = F.Spans[SpanSinceTalk];
  EXPECT_NEAR(Talk.Measured.RateDegPerHour, -11.85, 1e-4);  // angles kept to 0.001 deg
  EXPECT_EQ(Talk.Measured.Swings, 1803 - 66);
  EXPECT_EQ(Talk.SettlingSwings, 66);
  // The data log keeps the centre pass's minor axis; the rows have none.
  std::vector<std::string> Fields;
  std::stringstream Data(DataLines().back());
  for (std::string Field; std::getline(Data, Field, ',');) Fields.push_back(Field);
  ASSERT_GT(Fields.size(), 19u);
  EXPECT_EQ(std::stod(Fields[18]), 2);    // minor axis, mm
  EXPECT_EQ(std::stod(Fields[19]), 230);  // major axis, mm
  EXPECT_TRUE(std::isnan(Console.SwingRecorder().LastRow().SemiMinorMm));
  EXPECT_TRUE(std::isnan(Talk.AiryDegPerHour));
  EXPECT_TRUE(std::isnan(Talk.MinorAxisMm));
  EXPECT_EQ(W.TbxFigures[SpanSinceTalk][ColAiry].Text, "----");
  EXPECT_EQ(Talk.ExpectedDegPerHour, FoucaultRateDegPerHour(52) + Talk.EllipseDegPerHour);
  EXPECT_NEAR(Talk.DeviationDegPerHour, Talk.ZeroEllipseDegPerHour - FoucaultRateDegPerHour(52), 1e-9);
  EXPECT_EQ(W.TbxFigures[SpanSinceTalk][ColSigma].Text, FigureText("%.1f", std::fabs(Talk.DeviationSigma)));
  // The swings turn at 11.850 deg/h against Foucault's 11.853, and no ellipse is known to turn
  // them: far beyond the standard error of perfect swings, so marked.
  EXPECT_EQ(W.TbxVerdict[SpanSinceTalk].Text, "NOT consistent with the law");

  std::vector<std::string> Hourly;
  for (const std::string& E : Events())
    if (E.starts_with("Precession 1 h: ")) Hourly.push_back(E);
  ASSERT_EQ(Hourly.size(), 2u);
  // The first hour's line, after 66 settling swings, holds the 834 that settled.
  const std::string Head =
      FigureText("Precession 1 h: %+.3f deg/h +- 0.000 (n=834), Foucault -11.853, Airy ----", -11.85) +
      FigureText(", expected %+.3f, off ", F.ExpectedDegPerHour) +
      FigureText("%+.2f %% (", (-11.85 - F.ExpectedDegPerHour) / std::fabs(F.ExpectedDegPerHour) * 100);
  EXPECT_EQ(Hourly[0].substr(0, Head.size()), Head);
  EXPECT_THAT(Hourly[0].substr(Head.size()), ::testing::MatchesRegex("[0-9]+\\.[0-9] sigma\\)"));

  // Talking again starts every span over.
  TalkOff();
  TalkOn();
  EXPECT_EQ(Console.PrecessionFigures().Measured[SpanSinceTalk].Swings, 0);
  EXPECT_EQ(Console.FrmPrecession().TbxFigures[Span24h][ColMeasured].Text, "----");
  Swing();
  EXPECT_EQ(W.TbxSettling.Text, "settling (65 swings)");
}

TEST(PrecessionOptions, LatitudeOnTheCommandLine) {
  EXPECT_TRUE(std::isnan(ParseConsoleOptions({}).Options.LatitudeDeg));
  const struct {
    const char* Value;
    bool Valid;
    double LatitudeDeg;
  } Cases[] = {
      {"52", true, 52},   {"-33.9", true, -33.9}, {"0", true, 0},    {"90", true, 90}, {"-90", true, -90},
      {"90.1", false, 0}, {"north", false, 0},    {"nan", false, 0}, {"", false, 0},   {"52,5", false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    const TParsedOptions P = ParseConsoleOptions({"--latitude", C.Value});
    EXPECT_EQ(P.Error.empty(), C.Valid) << P.Error;
    if (C.Valid) {
      EXPECT_EQ(P.Options.LatitudeDeg, C.LatitudeDeg);
    }
  }
  EXPECT_NE(ParseConsoleOptions({"--latitude"}).Error, "");
  EXPECT_NE(ConsoleUsage("precessa").find("--latitude DEG"), std::string::npos);
}

}  // namespace
