// Handling of accepted reports through ProcessInMessage, shown by the console's presenters:
// reports built field by field walk the pendulum through passes and swings, and the fields,
// indicators, logs, memo and time display are checked against values worked out by hand.

#include "link/report_handling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "console/position_presenter.h"
#include "console/report_presenter.h"
#include "displays/canvas_qt.h"
#include "displays/u_compass.h"
#include "link/report_decoding.h"
#include "logging/clock.h"
#include "logging/text_format.h"
#include "processing/u_calc_quadrature.h"
#include "support/report_builder.h"
#include "support/report_handling_units.h"
#include "support/temp_dir.h"

namespace {

namespace O = ReportOffset;

// Texts cuts this many characters, plus a separator, off the front of every kept log line, so each
// log line must carry a stamp of exactly this length.
constexpr size_t StampLength = 21;  // YY-MM-DD_HH:MM:SS~mmm

// The console's units around report handling, as the owner wires them, on a fixed clock.
struct THandlingRig : TReportHandlingUnits<TFixedClock> {
  // The clock stands still at one local time, so every stamp has the same length. The log path
  // must be prepared before NewLogFileNames picks the file names inside it. The compass scale and
  // PMS zero-average factor are set as field text, the way the form would hold them.
  THandlingRig() : TReportHandlingUnits(TLocalTime{2025, 11, 2, 14, 5, 9, 123}) {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a constructor; a failure is
    // reported and the rig is still built.
    EXPECT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
    Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
    TimeDisplay.TimeDisplay_Init();
    F.TbxCompassScale.Text = "320";
    F.TbxPMSZeroAverageFactor.Text = "0.1";
    P.Persistence = true;
    // Taken last, after every setup step, so that MemoTexts shows only lines written while
    // handling reports.
    MemoStart = F.Memo.Lines().size();
  }

  // Hands the report to ProcessInMessage with the sequence number the console expects next.
  bool Feed(TReportBuilder R) {
    // Without the expected number the report would not follow the console's sequence. The builder
    // is taken by value, so the caller's builder keeps its own number.
    R.Number(Image.PrevMessageNumber);
    R.CopyTo(Image.InMessage);
    // Runs on every feed, just before ProcessInMessage, so each report is handled with the
    // presenter's fields as the test last left them.
    PositionPresenter.ReadChangedFields();
    // Returns false for a report that is not handled, for example one with another length byte, as
    // AReportWithAnotherLengthByteIsNotHandled shows.
    return Handling.ProcessInMessage();
  }

  // The texts after the stamp of the data log (after its two header lines), the event log
  // (after ": ") and the PMS log (after its header line).
  std::vector<std::string> DataTexts() const { return Texts(Logging.LogFileName, 2, 0); }
  // Skip 1 drops the header line; separator 2 drops the ": " between the stamp and the text.
  std::vector<std::string> EventTexts() const { return Texts(Logging.EventLogFileName, 1, 2); }
  std::vector<std::string> PMSTexts() const { return Texts(Logging.PMSLogFileName, 1, 0); }
  // Keeps every line from index Skip onward, each with StampLength + Separator characters removed.
  // std::string::substr throws std::out_of_range if a kept line is shorter than that offset.
  static std::vector<std::string> Texts(const std::string& FileName, size_t Skip, size_t Separator) {
    std::vector<std::string> Result;
    const std::vector<std::string> Lines = ReadLines(FileName);
    for (size_t K = Skip; K < Lines.size(); ++K) Result.push_back(Lines[K].substr(StampLength + Separator));
    return Result;
  }
  // The memo's lines added since the rig was built.
  std::vector<std::string> MemoTexts() const {
    // Iterator arithmetic needs a signed offset, so MemoStart is cast to std::ptrdiff_t. An
    // untouched memo gives an empty vector.
    return std::vector<std::string>(F.Memo.Lines().begin() + static_cast<std::ptrdiff_t>(MemoStart),
                                    F.Memo.Lines().end());
  }
  // back() needs at least one sample, so callers use this only after a report has added to that
  // trace.
  int32_t Newest(int TraceIndex) const { return TimeDisplay.Trace[static_cast<size_t>(TraceIndex)].back(); }

  size_t MemoStart = 0;
};

// Tests that need only one history use the fixture's own rig. Tests that loop over cases build a
// fresh THandlingRig per case, so earlier passes cannot leak into later ones.
class ReportHandlingTest : public ::testing::Test, public THandlingRig {};

// Trace numbers of the time display.
constexpr int TraceTCenterDiff_Mag = 4;
// Indexes into TimeDisplay.Trace, as used by Newest and the fast-trace count.
constexpr int TraceTCenterDiff_Cap = 5;
constexpr int TraceTRim1Diff_Mag = 6;
constexpr int TraceARim1Diff_Mag = 7;
constexpr int TraceAPeakCenter_Mag = 8;

// A pointer to a member lets one table check many form fields against their expected text.
struct TFieldCase {
  TTextField TFormMain::*Field;
  const char* Text;
};

// Each expected text is right-aligned to its field's width. A value wider than the width is shown
// whole rather than cut, as with 42010 and 12345. Climate words are in tenths, so 215 shows as "
// 21.5" and 10132 as "1013.2". The report has no centre pass, so the period field stays at "
// 0".
TEST_F(ReportHandlingTest, EveryReadingIsShownInItsFieldWithItsWidth) {
  TReportBuilder R;
  R.Word(O::FirmwareVersion, 1030)
      .Word(O::ADC_Center_Cap, 7)
      .Word(O::APeakCenter_Cap, 1203)
      .Word(O::ABaseCenter_Cap, 310)
      .Word(O::TPassCenter_Cap, 20034)
      .Word(O::HalfHeightCenter_Cap, 601)
      .Word(O::WidthCenter_Cap, 412)
      .Word(O::ADC_Center_Mag, 2048)
      .Word(O::APeakCenter_Mag, 3100)
      .Word(O::AMidCenter_Mag, 65535)
      .Word(O::TPassCenter_Mag, 42010)
      .Word(O::ADC_Rim_Cap, 12)
      .Word(O::ADC_Rim_Mag, 513)
      .Word(O::AMidRim_Mag, 2050)
      .Word(O::APeakRim1_Mag, 812)
      .Word(O::TPassRim1_Mag, 9012)
      .Word(O::APeakRim2_Mag, 805)
      .Word(O::TPassRim2_Mag, 32010)
      .Word(O::ADC_North, 700)
      .Word(O::ADC_South, 1023)
      .Word(O::ADC_East, 99)
      .Word(O::ADC_West, 12345)
      .Word(O::BME_Temperature, 215)
      .Word(O::BME_Baro, 10132)
      .Byte(O::BME_Hygro, 45);
  // ASSERT stops the test here, so a report that is not handled is not also blamed on every field
  // below.
  ASSERT_TRUE(Feed(R));

  const TFieldCase Cases[] = {
      {&TFormMain::TbxFirmwareBuildDate, "251030"},
      {&TFormMain::TbxAdcCenter_Cap, "   7"},
      {&TFormMain::TbxAPeakCenter_Cap, "1203"},
      {&TFormMain::TbxABaseCenter_Cap, "  310"},
      {&TFormMain::TbxTPasscenter_Cap, "20034"},
      {&TFormMain::TbxHalfHeightCenter_Cap, "  601"},
      {&TFormMain::TbxWidthCenter_Cap, " 412"},
      {&TFormMain::TbxAdcCenter_Mag, " 2048"},
      {&TFormMain::TbxAPeakCenter_Mag, " 3100"},
      {&TFormMain::TbxAMidCenter_Mag, "65535"},
      {&TFormMain::TbxTPassCenter_Mag, "42010"},  // wider than its four
      {&TFormMain::TbxAdcRim_Cap, "  12"},
      {&TFormMain::TbxAdcRim_Mag, " 513"},
      {&TFormMain::TbxAMidRim_Mag, "2050"},
      {&TFormMain::TbxAPeakRim1_Mag, " 812"},
      {&TFormMain::TbxAPeakRim2_Mag, " 805"},
      {&TFormMain::TbxTPassRim1_Mag, "9012"},
      {&TFormMain::TbxTPassRim2_Mag, "32010"},
      {&TFormMain::TbxBME_Temperature, " 21.5"},
      {&TFormMain::TbxBME_Hygro, " 45"},
      {&TFormMain::TbxBME_Baro, "1013.2"},
      {&TFormMain::TbxNorth, " 700"},
      {&TFormMain::TbxSouth, "1023"},
      {&TFormMain::TbxEast, "  99"},
      {&TFormMain::TbxWest, "12345"},
      {&TFormMain::TbxPeriodTime_ticks, "    0"},
  };
  // Streaming the expected text names the failing row, since the cases carry no names.
  for (const TFieldCase& C : Cases) EXPECT_EQ((F.*C.Field).Text, C.Text) << C.Text;
}

// Temperature and Baro are signed; the handler reads them back from unsigned words.
struct TClimateCase {
  int16_t Temperature, Baro;
  uint8_t Hygro;
  const char* TemperatureText;
  const char* BaroText;
  const char* HygroText;
};

// Negative values survive the cast to uint16_t as bit patterns, so -244 reads back as "-24.4". A
// sign is kept even when the whole part is zero: -5 gives " -0.5". Temperature is five characters
// wide and -327.6 overflows it whole. Hygro is an unsigned byte shown three wide, up to 255.
TEST_F(ReportHandlingTest, ClimateReadingsInTenthsAreShownWithOneDecimal) {
  const TClimateCase Cases[] = {
      {215, 10132, 45, " 21.5", "1013.2", " 45"},   {-244, 9876, 200, "-24.4", " 987.6", "200"},
      {-5, 0, 7, " -0.5", "   0.0", "  7"},         {0, -1, 255, "  0.0", "  -0.1", "255"},
      {-3276, 32767, 0, "-327.6", "3276.7", "  0"},
  };
  // One rig serves every case; each Feed takes the next expected sequence number, so cases run in
  // order.
  for (const TClimateCase& C : Cases) {
    SCOPED_TRACE(C.TemperatureText);
    ASSERT_TRUE(Feed(TReportBuilder()
                         .Word(O::BME_Temperature, static_cast<uint16_t>(C.Temperature))
                         .Word(O::BME_Baro, static_cast<uint16_t>(C.Baro))
                         .Byte(O::BME_Hygro, C.Hygro)));
    EXPECT_EQ(F.TbxBME_Temperature.Text, C.TemperatureText);
    EXPECT_EQ(F.TbxBME_Baro.Text, C.BaroText);
    EXPECT_EQ(F.TbxBME_Hygro.Text, C.HygroText);
  }
}

// While the window is hidden, its fields keep the text they started with, here "1023". Once it is
// shown, each reading is written with its width, and 12345 and 65535 come through whole.
TEST_F(ReportHandlingTest, TheLargeADCWindowIsFilledOnlyWhileItIsShown) {
  TReportBuilder R;
  R.Word(O::ADC_North, 7).Word(O::ADC_South, 1023).Word(O::ADC_East, 12345).Word(O::ADC_West, 650);
  R.Word(O::ADC_Center_Cap, 300).Word(O::ADC_Center_Mag, 65535);

  ASSERT_TRUE(Feed(R));
  for (const TTextField* Field : {&LargeADC.TbxNorth, &LargeADC.TbxSouth, &LargeADC.TbxEast, &LargeADC.TbxWest,
                                  &LargeADC.TbxCenter_Cap, &LargeADC.TbxCenter_Mag}) {
    EXPECT_EQ(Field->Text, "1023");
  }

  // The same report is fed again, so only the window's visibility differs from the first feed.
  P.ShowFormLargeADC = true;
  ASSERT_TRUE(Feed(R));
  EXPECT_EQ(LargeADC.TbxNorth.Text, "   7");
  EXPECT_EQ(LargeADC.TbxSouth.Text, "1023");
  EXPECT_EQ(LargeADC.TbxEast.Text, "12345");
  EXPECT_EQ(LargeADC.TbxWest.Text, " 650");
  EXPECT_EQ(LargeADC.TbxCenter_Cap.Text, " 300");
  EXPECT_EQ(LargeADC.TbxCenter_Mag.Text, "65535");

  P.ShowFormLargeADC = false;
  // The report differs only in North, so a North still at "   7" shows the hidden window is not
  // refreshed.
  ASSERT_TRUE(Feed(R.Word(O::ADC_North, 8)));
  EXPECT_EQ(LargeADC.TbxNorth.Text, "   7");
}

// Diff is Current minus Previous. Period is Previous plus Current, the two half-swing pass times
// added.
struct TCentrePassCase {
  const char* Name;
  bool Magnetic;
  uint16_t Previous, Current;
  int32_t Diff;
  uint32_t Period;
  int32_t TraceSample;  // the pass-difference trace's newest sample
};

// Worked rows: 1500 after 1480 gives diff 20 and period 2980. A first pass counts against 0: diff
// 1500, period 1500. 0 after 65535 gives -65535 and 65535. The capacitive trace takes the diff
// divided by four (20 to 5, 1500 to 375); the magnetic trace takes it unchanged.
TEST_F(ReportHandlingTest, ACentrePassGivesTheDifferenceAndPeriodAgainstThePreviousPassOfItsKind) {
  const TCentrePassCase Cases[] = {
      {"capacitive 1500 after 1480", false, 1480, 1500, 20, 2980, 5},
      {"capacitive 1480 after 1500", false, 1500, 1480, -20, 2980, -5},
      {"capacitive first pass: against 0", false, 0, 1500, 1500, 1500, 375},
      {"magnetic 1500 after 1480", true, 1480, 1500, 20, 2980, 20},
      {"magnetic 1480 after 1500", true, 1500, 1480, -20, 2980, -20},
      {"magnetic, whole range", true, 65535, 0, -65535, 65535, -65535},
  };
  for (const TCentrePassCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THandlingRig R;
    const uint32_t Seen = C.Magnetic ? sbSeenCenter_Mag : sbSeenCenter_Cap;
    const int TimeOffset = C.Magnetic ? O::TPassCenter_Mag : O::TPassCenter_Cap;
    // A Previous of 0 stands for no earlier pass: the rig starts with the stored pass time at
    // zero, so no priming report is fed.
    if (C.Previous != 0) {
      ASSERT_TRUE(R.Feed(TReportBuilder().Status(Seen).Word(TimeOffset, C.Previous)));
    }
    // A report without a pass in between changes nothing of the rule.
    ASSERT_TRUE(R.Feed(TReportBuilder().Word(TimeOffset, 4321)));
    // Only a report carrying the seen flag applies the rule, against the stored time from the last
    // flagged report.
    ASSERT_TRUE(R.Feed(TReportBuilder().Status(Seen).Word(TimeOffset, C.Current)));

    if (C.Magnetic) {
      EXPECT_EQ(R.Image.TPassCenterDiff_Mag, C.Diff);
      EXPECT_EQ(R.Image.PeriodTime_Mag_Ticks, C.Period);
      EXPECT_EQ(R.Image.PrevTPassCenter_Mag, C.Current);
      EXPECT_EQ(R.Newest(TraceTCenterDiff_Mag), C.TraceSample);
      // Handling clears the seen flag, so the same pass is not counted twice.
      EXPECT_FALSE(R.Image.SeenCenter_Mag);
    } else {
      EXPECT_EQ(R.Image.TPassCenterDiff_Cap, C.Diff);
      EXPECT_EQ(R.Image.PeriodTime_Cap_Ticks, C.Period);
      EXPECT_EQ(R.Image.PrevTPassCenter_Cap, C.Current);
      EXPECT_EQ(R.Newest(TraceTCenterDiff_Cap), C.TraceSample);
      EXPECT_FALSE(R.Image.SeenCenter_Cap);
    }
  }
}

// Reports: both detectors pass (capacitive 1480, magnetic 600), then only the capacitive one
// (1500: period 2980), then only the magnetic one (700: period 1300). The period field, the
// swing flags and the fast traces follow the detector that synchronises the drive.
struct TSyncCase {
  // The period field follows the synchronising detector. With magnetic sync it shows 0+600 = 600
  // after the capacitive-only report, then 600+700 = 1300. With capacitive sync it shows 1480+1500
  // = 2980 both times. Charron-ring and resonance sync leave it at "    0".
  TDrive_SyncMode Mode;
  const char* PeriodAfterCap;
  const char* PeriodAfterMag;
  bool SeenAtCap, SeenAtMag;  // position processing got a centre pass
  // Two samples for the capacitive and magnetic modes: one per pass of the synchronising detector,
  // in reports one and two or one and three.
  int32_t FastSamples;        // the magnetic peak trace's samples taken (peak 1000: 90 each)
};

TEST_F(ReportHandlingTest, ThePeriodAndTheCentrePassFollowOnlyTheSynchronisingDetector) {
  const TSyncCase Cases[] = {
      {Drive_SyncByCharronRing, "    0", "    0", false, false, 0},
      {Drive_SyncByCenter_Mag, "  600", " 1300", false, true, 2},
      {Drive_SyncByCenter_Cap, " 2980", " 2980", true, false, 2},
      {Drive_SyncByResonance, "    0", "    0", false, false, 0},
  };
  // Every report carries the half-swing bit, so only the centre-pass flags differ between the
  // three.
  const uint32_t Half = sbHalfSwing;
  for (const TSyncCase& C : Cases) {
    SCOPED_TRACE(C.Mode);
    THandlingRig R;
    R.P.Drive_SyncMode = C.Mode;
    // One builder across three feeds: words set earlier, such as the magnetic peak of 1000 and the
    // older pass times, stay in every later report.
    TReportBuilder Report;
    Report.Word(O::APeakCenter_Mag, 1000);
    ASSERT_TRUE(R.Feed(Report.Status(Half | sbSeenCenter_Cap | sbSeenCenter_Mag)
                           .Word(O::TPassCenter_Cap, 1480)
                           .Word(O::TPassCenter_Mag, 600)));
    ASSERT_TRUE(R.Feed(Report.Status(Half | sbSeenCenter_Cap).Word(O::TPassCenter_Cap, 1500)));
    EXPECT_EQ(R.F.TbxPeriodTime_ticks.Text, C.PeriodAfterCap);
    EXPECT_EQ(R.Image.SeenCenter1, C.SeenAtCap);
    ASSERT_TRUE(R.Feed(Report.Status(Half | sbSeenCenter_Mag).Word(O::TPassCenter_Mag, 700)));
    EXPECT_EQ(R.F.TbxPeriodTime_ticks.Text, C.PeriodAfterMag);
    EXPECT_EQ(R.Image.SeenCenter1, C.SeenAtMag);
    // Set or not for a pass, the flag is cleared by the end of each handled report.
    EXPECT_FALSE(R.Image.SeenCenter);  // consumed by position processing

    const TTrace& Fast = R.TimeDisplay.Trace[TraceAPeakCenter_Mag];
    // Counts the value 90 only, so only samples taken at the peak of 1000 count.
    EXPECT_EQ(std::count(Fast.begin(), Fast.end(), 90), C.FastSamples);
  }
}

struct TMemoCase {
  const char* Name;
  bool TDiffCenter_Cap, TDiffCenter_Mag, TDiffRim1_Mag, ADiffRim1_Mag;
  std::vector<std::string> Lines;
};

// Worked lines for the second report: CC shows pass 1500, diff 1500-1480 = 20 and period 1480+1500
// = 2980. CM shows 700, 100 and 1300. TDR shows 9050 and 50. APR shows the amplitude diff 788-800
// = -12, then the peak 788. With everything selected, APR comes before TDR.
TEST_F(ReportHandlingTest, TheSelectedPassDifferencesAreWrittenToTheMemo) {
  const TMemoCase Cases[] = {
      {"none", false, false, false, false, {}},
      {"capacitive centre", true, false, false, false, {"CC   1500     20   2980"}},
      {"magnetic centre", false, true, false, false, {"CM    700    100   1300"}},
      {"rim-1 time", false, false, true, false, {"TDR  9050    50"}},
      {"rim-1 amplitude", false, false, false, true, {"APR   -12   788"}},
      {"all",
       true,
       true,
       true,
       true,
       {"CC   1500     20   2980", "CM    700    100   1300", "APR   -12   788", "TDR  9050    50"}},
  };
  for (const TMemoCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THandlingRig R;
    const uint32_t AllPasses = sbSeenCenter_Cap | sbSeenCenter_Mag | sbSeenRim1_Mag;
    ASSERT_TRUE(R.Feed(TReportBuilder()
                           .Status(AllPasses)
                           .Word(O::TPassCenter_Cap, 1480)
                           .Word(O::TPassCenter_Mag, 600)
                           .Word(O::TPassRim1_Mag, 9000)
                           .Word(O::APeakRim1_Mag, 800)));
    // The memo flags are set only after the priming report. Even so, Before discards whatever that
    // report wrote.
    R.P.MemoShowTDiffCenter_Cap = C.TDiffCenter_Cap;
    R.P.MemoShowTDiffCenter_Mag = C.TDiffCenter_Mag;
    R.P.MemoShowTDiffRim1_Mag = C.TDiffRim1_Mag;
    R.P.MemoShowADiffRim1_Mag = C.ADiffRim1_Mag;
    // Measured after the priming feed, so only the second report's lines are compared against the
    // case.
    const size_t Before = R.MemoTexts().size();
    ASSERT_TRUE(R.Feed(TReportBuilder()
                           .Status(AllPasses)
                           .Word(O::TPassCenter_Cap, 1500)
                           .Word(O::TPassCenter_Mag, 700)
                           .Word(O::TPassRim1_Mag, 9050)
                           .Word(O::APeakRim1_Mag, 788)));
    const std::vector<std::string> Memo = R.MemoTexts();
    const std::vector<std::string> Added(Memo.begin() + static_cast<std::ptrdiff_t>(Before), Memo.end());
    EXPECT_EQ(Added, C.Lines);
  }
}

// The first pass counts against 0, giving 9000 and 800, right-aligned five wide.
TEST_F(ReportHandlingTest, ARimOnePassGivesTimeAndAmplitudeDifferencesAgainstThePreviousRimOnePass) {
  ASSERT_TRUE(Feed(TReportBuilder().Status(sbSeenRim1_Mag).Word(O::TPassRim1_Mag, 9000).Word(O::APeakRim1_Mag, 800)));
  EXPECT_EQ(F.TbxTDiffRim1_Mag.Text, " 9000");
  EXPECT_EQ(F.TbxAPeakRim1Diff_Mag.Text, "  800");
  // Between passes the reported values may change; the rule waits for the next pass.
  ASSERT_TRUE(Feed(TReportBuilder().Word(O::TPassRim1_Mag, 5555).Word(O::APeakRim1_Mag, 1)));
  EXPECT_EQ(F.TbxTDiffRim1_Mag.Text, " 9000");
  // Measured against the last flagged pass, not the unflagged report in between: 8990-9000 = -10
  // and 812-800 = 12.
  ASSERT_TRUE(Feed(TReportBuilder().Status(sbSeenRim1_Mag).Word(O::TPassRim1_Mag, 8990).Word(O::APeakRim1_Mag, 812)));
  EXPECT_EQ(Image.TDiffRim1_Mag, -10);
  EXPECT_EQ(Image.ADiffRim1_Mag, 12);
  EXPECT_EQ(F.TbxTDiffRim1_Mag.Text, "  -10");
  EXPECT_EQ(F.TbxAPeakRim1Diff_Mag.Text, "   12");
  // Both rim-1 traces take the raw differences, with no scaling.
  EXPECT_EQ(Newest(TraceTRim1Diff_Mag), -10);
  EXPECT_EQ(Newest(TraceARim1Diff_Mag), 12);
  EXPECT_FALSE(Image.SeenRim1_Mag);
}

// Whether the indicator is lit after each report of a sequence.
std::vector<bool> LitSequence(THandlingRig& R, const std::vector<uint32_t>& Statuses, const TLabel& Lamp) {
  // EXPECT rather than ASSERT: gtest's ASSERT macros cannot be used in a function that returns a
  // value, so a failed feed is recorded and the sequence still completes.
  std::vector<bool> Lit;
  for (const uint32_t S : Statuses) {
    EXPECT_TRUE(R.Feed(TReportBuilder().Status(S)));
    // Any third colour fails here and is also counted as dark in the result.
    EXPECT_TRUE(Lamp.Color == IndicatorLit || Lamp.Color == IndicatorDark);
    Lit.push_back(Lamp.Color == IndicatorLit);
  }
  return Lit;
}

struct TMissedCase {
  const char* Name;
  std::vector<uint32_t> Statuses;
  size_t Lines;
  std::vector<bool> Lit;
};

// One missed report keeps the lamp lit for it and three more, then it goes dark. Three in a row
// keep it lit through six reports, so each missed report restarts the hold. Every missed report
// writes one line to each channel, each channel with its own text.
TEST_F(ReportHandlingTest, AMissedCapacitivePassIsWrittenToAllThreeChannelsAndHoldsItsLamp) {
  const uint32_t M = sbMissedCenter_Cap;
  const TMissedCase Cases[] = {
      {"once", {M, 0, 0, 0, 0, 0}, 1, {true, true, true, true, false, false}},
      {"three times in a row", {M, M, M, 0, 0, 0, 0, 0}, 3, {true, true, true, true, true, true, false, false}},
  };
  for (const TMissedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THandlingRig R;
    EXPECT_EQ(LitSequence(R, C.Statuses, R.F.LblStatusMissedcenter_Cap), C.Lit);
    // The vector(count, value) constructor expects exactly one line per missed report.
    EXPECT_EQ(R.DataTexts(), std::vector<std::string>(C.Lines, "** Center Pass Cap Missed"));
    EXPECT_EQ(R.EventTexts(), std::vector<std::string>(C.Lines, "Center Pass Cap Missed"));
    EXPECT_EQ(R.MemoTexts(), std::vector<std::string>(C.Lines, "Center Pass_Cap Missed"));
  }
}

// Same four-report hold as the capacitive lamp, but the data log stays empty.
TEST_F(ReportHandlingTest, AMissedMagneticPassGoesToTheEventLogAndTheMemoOnly) {
  EXPECT_EQ(LitSequence(*this, {sbMissedCenter_Mag, 0, 0, 0, 0}, F.LblStatusMissedCenter_Mag),
            (std::vector<bool>{true, true, true, true, false}));
  EXPECT_TRUE(DataTexts().empty());
  EXPECT_EQ(EventTexts(), std::vector<std::string>{"Center Pass Mag Missed"});
  EXPECT_EQ(MemoTexts(), std::vector<std::string>{"Center Pass_Mag Missed"});
}

struct TLampCase {
  const char* Name;
  uint32_t Bit;
  TLabel TFormMain::*Lamp;
};

// Sequence 0, bit, 0, 0, 0, 0, 0 gives dark, then lit for the report carrying the bit and the next
// three, then dark again. Each case has a fresh rig, so no earlier hold carries over.
TEST_F(ReportHandlingTest, AnEventLampStaysLitForFourHandledReports) {
  const TLampCase Cases[] = {
      {"magnetic centre pass", sbSeenCenter_Mag, &TFormMain::LblStatusSeenCenter_Mag},
      {"magnetic centre missed", sbMissedCenter_Mag, &TFormMain::LblStatusMissedCenter_Mag},
      {"capacitive centre pass", sbSeenCenter_Cap, &TFormMain::LblStatusSeenCenter_Cap},
      {"capacitive centre missed", sbMissedCenter_Cap, &TFormMain::LblStatusMissedcenter_Cap},
      {"rim-1 pass", sbSeenRim1_Mag, &TFormMain::LblStatusSeenRim1_Mag},
      {"rim-1 missed", sbMissedRim1_Mag, &TFormMain::LblStatusMissedRim1_Mag},
      {"rim-2 pass", sbSeenRim2_Mag, &TFormMain::LblStatusSeenRim2_Mag},
      {"rim-2 missed", sbMissedRim2_Mag, &TFormMain::LblStatusMissedRim2_Mag},
      {"DDS frequency changed", sbDDS_FrequencyChanged, &TFormMain::LblStatusDDS_FrequencyChanged},
      {"capacitive over range", sbOverRangeCenter_Cap, &TFormMain::LblOverRangeCenter_Cap},
      {"magnetic over range", sbOverRangeCenter_Mag, &TFormMain::LblOverRangeCenter_Mag},
      {"rim-1 over range", sbOverRangeRim1_Mag, &TFormMain::LblOverRangeRim1_Mag},
      {"rim-2 over range", sbOverRangeRim2_Mag, &TFormMain::LblOverRangeRim2_Mag},
  };
  for (const TLampCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THandlingRig R;
    EXPECT_EQ(LitSequence(R, {0, C.Bit, 0, 0, 0, 0, 0}, R.F.*C.Lamp),
              (std::vector<bool>{false, true, true, true, true, false, false}));
    // Lamps of other bits are not touched by this one.
    EXPECT_EQ(R.F.LblStatusGeneralError.Color, IndicatorDark);
  }
}

// No hold: for bit, 0, bit, bit, 0 the lamp is lit, dark, lit, lit, dark, matching each report's
// bit.
TEST_F(ReportHandlingTest, ALevelLampShowsItsBitOfTheLatestReport) {
  const TLampCase Cases[] = {
      {"first half swing", sbHalfSwing, &TFormMain::LblStatusHalfSwing},
      {"drive in sync", sbHaveSync, &TFormMain::LblStatusHaveSync},
      {"maximal drive current", sbUseMaximalDriveCurrent, &TFormMain::LblStatusMaxDriveLevel},
      {"minimal drive current", sbUseMinimalDriveCurrent, &TFormMain::LblStatusMinDriveLevel},
      {"resynchronised itself", sbDidResyncMyself, &TFormMain::LblStatusDidReSyncMySelf},
      {"climate sensor failed", sbBME280Error, &TFormMain::LblStatusBME280Error},
      {"general error", sbGeneralError, &TFormMain::LblStatusGeneralError},
  };
  for (const TLampCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    THandlingRig R;
    EXPECT_EQ(LitSequence(R, {C.Bit, 0, C.Bit, C.Bit, 0}, R.F.*C.Lamp),
              (std::vector<bool>{true, false, true, true, false}));
  }
}

TEST_F(ReportHandlingTest, TheLampsOfUndecodedBitsAreNeverChanged) {
  // All six lamps are compared with bit 10's starting colour, so they must all start alike.
  const TColor Before = F.LblStatusBit10.Color;
  // Every bit set, then every bit clear: a lamp tied to any of these bits would change at least
  // once.
  ASSERT_TRUE(Feed(TReportBuilder().Status(0xFFFFFFFFu)));
  ASSERT_TRUE(Feed(TReportBuilder().Status(0)));
  for (const TLabel* Lamp : {&F.LblStatusBit10, &F.LblStatusBit11, &F.LblStatusBit14, &F.LblStatusBit20,
                             &F.LblStatusBit24, &F.LblStatusBit28}) {
    EXPECT_EQ(Lamp->Color, Before);
  }
}

// The first report runs under full handling: it stores pass 1480, puts 1480 in the period field
// and lights the rim-2 over-range lamp. The five PositionOnly reports that follow must leave all
// of that as it stands.
TEST_F(ReportHandlingTest, PositionOnlyKeepsTheFieldsAndPassesButFreezesEverythingAfterThem) {
  P.Drive_SyncMode = Drive_SyncByCenter_Cap;
  P.ShowFormLargeADC = true;
  ASSERT_TRUE(Feed(TReportBuilder()
                       .Status(sbHalfSwing | sbSeenCenter_Cap | sbOverRangeRim2_Mag)
                       .Word(O::TPassCenter_Cap, 1480)
                       .Word(O::ADC_North, 600)
                       .Word(O::ADC_South, 200)));
  const std::string PosNS = F.TbxPosNS.Text;
  const int32_t QPoints = Quadrature.QPoints;
  const TColor OverRangeLamp = F.LblOverRangeRim2_Mag.Color;
  const uint8_t OverRangeCounter = Image.LEDCounter_OverRangeRim2_Mag;
  const std::string TDiffRim1 = F.TbxTDiffRim1_Mag.Text;
  ASSERT_EQ(OverRangeLamp, IndicatorLit);

  P.PositionOnly = true;
  // Five identical reports: each pass diff is against the previous one at 1500, and each also
  // carries a missed-pass bit and a rim-1 pass.
  for (int K = 0; K < 5; ++K) {
    ASSERT_TRUE(Feed(TReportBuilder()
                         .Status(sbSeenCenter_Cap | sbMissedCenter_Cap | sbSeenRim1_Mag)
                         .Word(O::TPassCenter_Cap, 1500)
                         .Word(O::ADC_North, 650)
                         .Word(O::ADC_South, 350)
                         .Word(O::TPassRim1_Mag, 777)));
  }
  EXPECT_EQ(F.TbxNorth.Text, " 650");
  EXPECT_EQ(LargeADC.TbxNorth.Text, " 650");
  EXPECT_EQ(F.TbxTPasscenter_Cap.Text, " 1500");
  EXPECT_EQ(Image.TPassCenterDiff_Cap, 0);  // the last of five passes at 1500
  // The stored period still updates, to 1500+1500 = 3000, while the field keeps " 1480" from the
  // first report.
  EXPECT_EQ(Image.PeriodTime_Ticks, 3000u);
  EXPECT_EQ(F.TbxPeriodTime_ticks.Text, " 1480");
  // The lamp counter stays where a pass sets it, because it is not counted down.
  EXPECT_EQ(Image.LEDCounter_SeenCenter_Cap, StatusDisplayTime);
  EXPECT_TRUE(Image.SeenCenter);  // waits for position processing
  EXPECT_EQ(F.TbxPosNS.Text, PosNS);
  EXPECT_EQ(Quadrature.QPoints, QPoints);
  EXPECT_TRUE(DataTexts().empty());
  EXPECT_TRUE(EventTexts().empty());
  EXPECT_TRUE(MemoTexts().empty());
  EXPECT_EQ(F.LblOverRangeRim2_Mag.Color, OverRangeLamp);
  EXPECT_EQ(Image.LEDCounter_OverRangeRim2_Mag, OverRangeCounter);
  EXPECT_EQ(F.LblStatusMissedcenter_Cap.Color, IndicatorDark);
  // Event flags stay latched while their handling is frozen.
  EXPECT_TRUE(Image.MissedCenter_Cap);
  EXPECT_TRUE(Image.SeenRim1_Mag);
  EXPECT_EQ(F.TbxTDiffRim1_Mag.Text, TDiffRim1);

  // Back to full handling: the latched events are handled once, by the next report.
  P.PositionOnly = false;
  // This report carries no status bits, so anything now handled comes from the flags latched
  // during PositionOnly.
  ASSERT_TRUE(Feed(TReportBuilder().Word(O::ADC_North, 650).Word(O::ADC_South, 350).Word(O::TPassRim1_Mag, 777)));
  // The field takes the period of 3000 stored during PositionOnly.
  EXPECT_EQ(F.TbxPeriodTime_ticks.Text, " 3000");
  EXPECT_EQ(F.TbxPosNS.Text, "0.300");
  EXPECT_TRUE(Image.SeenCenter2);
  // The record of the half swing comes from position processing, before the missed pass is
  // written.
  const std::vector<std::string> Data = DataTexts();
  ASSERT_EQ(Data.size(), 2u);
  // The record's status field is this report's status, 0.
  EXPECT_EQ(Data[0].substr(0, 12), Fmt(" ,%8X, ", 0)) << Data[0];
  EXPECT_EQ(Data[1], "** Center Pass Cap Missed");
  EXPECT_EQ(EventTexts(), std::vector<std::string>{"Center Pass Cap Missed"});
  // Rim-1 time diff 777 is against the initial 0, because no rim-1 pass was handled before.
  EXPECT_EQ(F.TbxTDiffRim1_Mag.Text, "  777");
  EXPECT_EQ(F.LblStatusMissedcenter_Cap.Color, IndicatorLit);
}

// With LogPMS off, a report writes nothing to the PMS log. With it on, each report writes one
// line.
TEST_F(ReportHandlingTest, TheRawPMSRecordSeesTheCentrePassFlagsBeforeTheyAreHandled) {
  const TReportBuilder R = TReportBuilder()
                               .Status(sbHalfSwing | sbSeenCenter_Cap | sbSeenCenter_Mag)
                               .Word(O::PositionCounter, 1234)
                               .Word(O::ADC_North, 700)
                               .Word(O::ADC_South, 702)
                               .Word(O::ADC_East, 699)
                               .Word(O::ADC_West, 701);
  ASSERT_TRUE(Feed(R));
  EXPECT_TRUE(PMSTexts().empty());

  P.LogPMS = true;
  ASSERT_TRUE(Feed(R));
  ASSERT_TRUE(Feed(TReportBuilder().Word(O::PositionCounter, 7)));
  // The second field is nonzero in the first record, whose report carried both centre-pass flags,
  // and 0 in the second, whose report carried none. Unset words appear as 0.
  EXPECT_EQ(PMSTexts(), (std::vector<std::string>{" *,  193,  1234,  700,  702,  699,  701",
                                                  " *,    0,     7,    0,    0,    0,    0"}));
}

TEST_F(ReportHandlingTest, AReportWithAnotherLengthByteIsNotHandled) {
  // The good report sets the baseline: North at " 600" and one memo line for its missed pass.
  ASSERT_TRUE(Feed(TReportBuilder().Word(O::ADC_North, 600).Status(sbMissedCenter_Cap)));
  // Feed is bypassed; each report is copied straight into the inbound buffer with its length byte
  // overwritten.
  for (const uint8_t Length : {74, 76, 0}) {
    TReportBuilder R;
    R.Byte(O::Length, Length).Word(O::ADC_North, 601).Status(sbMissedCenter_Cap);
    R.CopyTo(Image.InMessage);
    EXPECT_FALSE(Handling.ProcessInMessage());
  }
  // Neither the field nor the memo moved, so no part of a rejected report was handled.
  EXPECT_EQ(F.TbxNorth.Text, " 600");
  EXPECT_EQ(MemoTexts().size(), 1u);
}

// The pendulum swings along a line 30 degrees north of east with an amplitude of 0.4, one
// report every 1000 ticks, 40 to a swing; the capacitive detector sees the centre passes at
// 20010 and 19990 ticks into each half swing and synchronises the drive.
TEST_F(ReportHandlingTest, AWalkThroughWholeSwingsWritesOneRecordPerSwingWithBothSnapshots) {
  // The precession-angle field is expected at " 30.0", matching the 30-degree line of swing.
  P.Drive_SyncMode = Drive_SyncByCenter_Cap;
  P.AmplitudeControlMode = AmplitudeControlByRim_Mag;
  P.SetPoint_Amplitude_mm = 230;
  const double Angle = std::numbers::pi / 6;
  // Maps a position to an opposed sensor pair about 16000. For example, 0.2 gives
  // round(3200)+16000 = 19200 and 32000-19200 = 12800.
  auto Sensors = [](double Pos) {
    const uint16_t Offset = static_cast<uint16_t>(std::nearbyint(Pos * 16000) + 16000);
    return std::pair<uint16_t, uint16_t>(Offset, static_cast<uint16_t>(32000 - Offset));
  };
  // Swings+1 passes of the outer loop. The last pass feeds only K = 0, the pass that closes the
  // third swing.
  constexpr int Swings = 3;
  for (int Swing = 0; Swing <= Swings; ++Swing) {
    for (int K = 0; K < 40; ++K) {
      const bool FirstHalf = K < 20;
      // K from 0 to 39 covers one full sine period. K = 0 and K = 20 are the zero crossings, where
      // the centre passes are flagged.
      const double Pos = 0.4 * std::sin(2 * std::numbers::pi * K / 40);
      const auto [North, South] = Sensors(Pos * std::sin(Angle));
      const auto [East, West] = Sensors(Pos * std::cos(Angle));
      // The half-swing bit is set for K below 20 only, so the two halves alternate.
      uint32_t Status = sbHaveSync | (FirstHalf ? sbHalfSwing : 0u);
      if (K == 0 || K == 20) Status |= sbSeenCenter_Cap;
      ASSERT_TRUE(Feed(TReportBuilder()
                           .Status(Status)
                           .Word(O::TPassCenter_Cap, static_cast<uint16_t>(FirstHalf ? 20010 + Swing : 19990 - Swing))
                           .Word(O::APeakRim1_Mag, static_cast<uint16_t>(800 + Swing))
                           .Word(O::ADC_North, North)
                           .Word(O::ADC_South, South)
                           .Word(O::ADC_East, East)
                           .Word(O::ADC_West, West)
                           .Word(O::Center_North, 16000)
                           .Word(O::Center_South, 16000)
                           .Word(O::Center_East, 16000)
                           .Word(O::Center_West, 16000)
                           .Word(O::PositionCounter, static_cast<uint16_t>((K % 20) * 1000))));
      // Breaking after K = 0 gives exactly Swings records, because a record is written when the
      // next swing's first pass arrives.
      if (Swing == Swings) break;  // the closing centre pass
    }
  }

  // The closing pass 20010+3 = 20013 added to the last second-half pass 19990-2 = 19988 gives
  // 40001.
  EXPECT_EQ(F.TbxPeriodTime_ticks.Text, "40001");  // 20010 + 3 after 19990 - 2
  EXPECT_EQ(F.TbxPrecessionAngle.Text, " 30.0");
  const std::vector<std::string> Records = DataTexts();
  // One record per completed swing; the closing pass begins a fourth swing, which never finishes.
  ASSERT_EQ(Records.size(), static_cast<size_t>(Swings));
  for (int Swing = 0; Swing < Swings; ++Swing) {
    SCOPED_TRACE(Swing);
    // Status, half height, peak, base, width; the two capacitive snapshots; ...
    const std::string& Record = Records[static_cast<size_t>(Swing)];
    // Half height, peak, base and width are never set, so they read 0. The two pass times differ
    // per swing, so each record can be told apart.
    const std::string Expected = Fmt(" ,%8X, %4d, %4d, %4d, %4d, %5d, %5d, ", sbHaveSync | sbSeenCenter_Cap, 0, 0, 0, 0,
                                     20010 + Swing, 19990 - Swing);
    EXPECT_EQ(Record.substr(0, Expected.size()), Expected);
    // ... the rim-1 peaks at both passes, the axes in mm and the angle
    EXPECT_NE(Record.find(Fmt(", %4d, %4d, ", 800 + Swing, 800 + Swing)), std::string::npos) << Record;
    // The axes in mm and the angle, here 0, 230 and 30, are the same for every swing.
    EXPECT_NE(Record.find(",     0,   230,    30, "), std::string::npos) << Record;
  }
}

}  // namespace
