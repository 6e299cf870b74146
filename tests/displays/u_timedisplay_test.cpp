// The time display: the display it draws, the newest sample of each trace, the shift register,
// which traces are drawn, the slow sampling timer and the PNG screenshot.

#include "displays/u_timedisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "displays/canvas_qt.h"
#include "displays/files_in.h"
#include "displays/gui_app.h"
#include "displays/surface_check.h"
#include "model/console_error.h"
#include "model/form_controls.h"
#include "support/temp_dir.h"

namespace {

constexpr TColor Lime = 0x00FF00;
constexpr TColor Fuchsia = 0xFF00FF;
constexpr TColor Aqua = 0x00FFFF;
// Index of the newest sample; after Init each trace holds 501 samples, indices 0 to 500.
constexpr int32_t Newest = 500;

// A time display with its own controls, process image, clock, logs and surface; every trace
// selector starts ticked, the memo shows none and the slow scale is 15 minutes.
struct TTimeDisplayRig {
  // Logging must accept the temporary directory, since screenshots are written there; then the
  // memo choices and the scale choices go into their own radio groups, every check box is ticked,
  // and None and 15 minutes are checked last as the starting choices.
  TTimeDisplayRig() {
    EnsureGuiApplication();
    EXPECT_TRUE(Logging.PrepareLoggingPath(Dir.Path().string()));
    for (TRadioButton* B : {&RBMemoShowTDiffCenter_Mag, &RBMemoShowTDiffCenter_Cap, &RBMemoShowTDiffRim1_Mag,
                            &RBMemoShowADiffRim1_Mag, &RBMemoShowNone})
      MemoGroup.Add(*B);
    for (TRadioButton* B : {&Rb5hour, &RB1hour, &RB1Quarter}) ScaleGroup.Add(*B);
    for (TCheckBox* B : ShowBoxes()) B->SetChecked(true);
    RBMemoShowNone.SetChecked(true);
    RB1Quarter.SetChecked(true);
  }

  // The eight check boxes in the order of the traces they select, 0 to 3 and then 8 to 11; traces
  // 4 to 7 are selected by the memo radio buttons instead.
  std::vector<TCheckBox*> ShowBoxes() {
    return {&CbxShowHours,  &CbxShowPrecessionAngle, &CbxShowMinorAxis,       &CbxShowMajorAxis,
            &CbxShowAC_Mag, &CbxShowAC_Cap,          &CbxShowCenterWidth_Cap, &CbxShowDriveStrength};
  }

  // Screenshot names are appended straight to LoggingPath, so this lists the files written into
  // it.
  std::vector<std::string> Screenshots() const { return FilesIn(Logging.LoggingPath); }

  // Members are built in declaration order and destroyed in reverse, so the directory exists
  // before Logging is given it and is removed only after the panel and the logs are gone.
  TTempDir Dir;
  // A fixed clock makes the time stamp and the screenshot's file name predictable; tests move it
  // with Set.
  TFixedClock Clock{TLocalTime{2026, 1, 1, 12, 34, 56, 123}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};

  TCheckBox CbxShowHours, CbxShowPrecessionAngle, CbxShowMinorAxis, CbxShowMajorAxis;
  TRadioButton RBMemoShowTDiffCenter_Mag, RBMemoShowTDiffCenter_Cap, RBMemoShowTDiffRim1_Mag, RBMemoShowADiffRim1_Mag,
      RBMemoShowNone;
  TRadioGroup MemoGroup;
  TCheckBox CbxShowAC_Mag, CbxShowAC_Cap, CbxShowCenterWidth_Cap, CbxShowDriveStrength;
  TRadioButton Rb5hour, RB1hour, RB1Quarter;
  TRadioGroup ScaleGroup;
  // Declared last, the panel is built after every control, log and surface it is handed.
  TTimeDisplayPanel Panel{
      Canvas,
      {CbxShowHours, CbxShowPrecessionAngle, CbxShowMinorAxis, CbxShowMajorAxis, RBMemoShowTDiffCenter_Mag,
       RBMemoShowTDiffCenter_Cap, RBMemoShowTDiffRim1_Mag, RBMemoShowADiffRim1_Mag, CbxShowAC_Mag, CbxShowAC_Cap,
       CbxShowCenterWidth_Cap, CbxShowDriveStrength, Rb5hour, RB1hour, RB1Quarter},
      Image,
      TimeStrings,
      Logging};
};

// Each test of this fixture runs on a fresh rig.
class TimeDisplayTest : public ::testing::Test, public TTimeDisplayRig {};

// Init turns the flag on, sets NPoints to 500 and every trace to 501 zeros, one more than NPoints,
// and paints the frame and grid with the wide middle line on rows 166 and 167.
TEST_F(TimeDisplayTest, InitDrawsFrameGridAndTimeStampAndSizesTheTraces) {
  EXPECT_FALSE(Panel.TimeDisplayIsInitialized);
  Panel.TimeDisplay_Init();
  EXPECT_TRUE(Panel.TimeDisplayIsInitialized);
  EXPECT_EQ(Panel.NPoints, 500);
  for (const TTrace& T : Panel.Trace) EXPECT_EQ(T, TTrace(501, 0));
  ExpectPixels(Canvas, {{1, 330, clRed},
                        {510, 330, clRed},
                        {30, 166, clWhite},  // the wide middle line
                        {30, 167, clWhite},
                        {30, 165, clBlack},
                        {30, 168, clBlack},
                        {456, 300, clWhite},
                        {511, 100, SkyBlue}});
  // The time stamp is written after the frame, so its black box covers the frame's red corner at
  // (2, 2).
  EXPECT_EQ(Canvas.Pixel(2, 2), clBlack);  // the time stamp's box over the frame's corner
  EXPECT_TRUE(HasBrightPixel(Canvas, 2, 2, 170, 18));
}

// One case of the newest sample: the report or swing values before the update, the routine,
// the trace and the sample it stores.
struct TSampleCase {
  // Set prepares the process image or the clock, Update points to the panel routine to call, and
  // Expected is the value that routine leaves at Trace[Trace][500].
  const char* Name;
  std::function<void(TProcessImage&, TFixedClock&)> Set;
  void (TTimeDisplayPanel::*Update)();
  int32_t Trace;
  int32_t Expected;
};

TEST(TimeDisplaySampleTest, NewestSampleOfEachTrace) {
  using P = TTimeDisplayPanel;
  // Hour sets the clock to an hour's last millisecond, yet only the hour counts: the sample is
  // (hour − 12)·160/12 rounded, so hour 1 gives −146.7, stored as −147, and 12:59:59.999 still
  // gives 0.
  const auto Hour = [](int Hour) {
    return [Hour](TProcessImage&, TFixedClock& C) { C.Set(TLocalTime{2026, 1, 1, Hour, 59, 59, 999}); };
  };
  // A NaN major axis stores 0.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // Results outside the int32 range saturate at Max or Min rather than being clamped to ±160;
  // clamping is left to plotting, as in PlotTrace.
  constexpr int32_t Max = std::numeric_limits<int32_t>::max();
  constexpr int32_t Min = std::numeric_limits<int32_t>::min();
  // Angles scale by 160/180: 90 gives 80, 200 gives 177.8, stored 178, and 0.5625 and 1.6875 give
  // exactly 0.5 and 1.5, which round half to even to 0 and 2. The minor axis is stored as is,
  // rounded the same way (−2.5 to −2, 3.5 to 4); the major axis is reduced by 160, so 230.4 gives
  // 70.4, stored 70, and 0 gives −160.
  const TSampleCase Cases[] = {
      {"hour 0: bottom edge", Hour(0), &P::TimeDisplay_Update_Slow, 0, -160},
      {"hour 1", Hour(1), &P::TimeDisplay_Update_Slow, 0, -147},
      {"hour 12: middle line", Hour(12), &P::TimeDisplay_Update_Slow, 0, 0},
      {"hour 23", Hour(23), &P::TimeDisplay_Update_Slow, 0, 147},
      {"angle 90", [](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = 90; }, &P::TimeDisplay_Update_Slow,
       1, 80},
      {"angle -180", [](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = -180; },
       &P::TimeDisplay_Update_Slow, 1, -160},
      {"angle 200", [](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = 200; },
       &P::TimeDisplay_Update_Slow, 1, 178},
      {"angle 0.5625: half to even 0", [](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = 0.5625; },
       &P::TimeDisplay_Update_Slow, 1, 0},
      {"angle 1.6875: half to even 2", [](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = 1.6875; },
       &P::TimeDisplay_Update_Slow, 1, 2},
      {"angle -infinity", [Inf](TProcessImage& I, TFixedClock&) { I.PrecessionAngle_Degrees = -Inf; },
       &P::TimeDisplay_Update_Slow, 1, Min},
      {"minor -2.5", [](TProcessImage& I, TFixedClock&) { I.EllipseMinorAxis_mm = -2.5; }, &P::TimeDisplay_Update_Slow,
       2, -2},
      {"minor 3.5", [](TProcessImage& I, TFixedClock&) { I.EllipseMinorAxis_mm = 3.5; }, &P::TimeDisplay_Update_Slow, 2,
       4},
      {"minor 3e9", [](TProcessImage& I, TFixedClock&) { I.EllipseMinorAxis_mm = 3e9; }, &P::TimeDisplay_Update_Slow, 2,
       Max},
      {"major 230.4", [](TProcessImage& I, TFixedClock&) { I.EllipseMajorAxis_mm = 230.4; },
       &P::TimeDisplay_Update_Slow, 3, 70},
      {"major 0", [](TProcessImage& I, TFixedClock&) { I.EllipseMajorAxis_mm = 0; }, &P::TimeDisplay_Update_Slow, 3,
       -160},
      {"major not a number", [NaN](TProcessImage& I, TFixedClock&) { I.EllipseMajorAxis_mm = NaN; },
       &P::TimeDisplay_Update_Slow, 3, 0},
      {"major +infinity", [Inf](TProcessImage& I, TFixedClock&) { I.EllipseMajorAxis_mm = Inf; },
       &P::TimeDisplay_Update_Slow, 3, Max},
      {"centre difference mag", [](TProcessImage& I, TFixedClock&) { I.TPassCenterDiff_Mag = -123; },
       &P::TimeDisplay_Update_TCenterDiff_Mag, 4, -123},
      {"centre difference cap 7", [](TProcessImage& I, TFixedClock&) { I.TPassCenterDiff_Cap = 7; },
       &P::TimeDisplay_Update_TCenterDiff_Cap, 5, 1},
      {"centre difference cap -7", [](TProcessImage& I, TFixedClock&) { I.TPassCenterDiff_Cap = -7; },
       &P::TimeDisplay_Update_TCenterDiff_Cap, 5, -1},
      {"rim time difference", [](TProcessImage& I, TFixedClock&) { I.TDiffRim1_Mag = 45; },
       &P::TimeDisplay_Update_TRim1Diff_Mag, 6, 45},
      {"rim amplitude difference", [](TProcessImage& I, TFixedClock&) { I.ADiffRim1_Mag = -9; },
       &P::TimeDisplay_Update_ARim1Diff_Mag, 7, -9},
      {"amplitude mag 3", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Mag = 3; }, &P::TimeDisplay_Update_Fast, 8,
       -160},
      {"amplitude mag 640", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Mag = 640; },
       &P::TimeDisplay_Update_Fast, 8, 0},
      {"amplitude mag 2000", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Mag = 2000; },
       &P::TimeDisplay_Update_Fast, 8, 340},
      {"amplitude mag FFFFFFFF", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Mag = 0xFFFFFFFF; },
       &P::TimeDisplay_Update_Fast, 8, 1073741663},
      {"amplitude cap 644", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Cap = 644; },
       &P::TimeDisplay_Update_Fast, 9, 1},
      {"amplitude cap 65535", [](TProcessImage& I, TFixedClock&) { I.APeakCenter_Cap = 65535; },
       &P::TimeDisplay_Update_Fast, 9, 16223},
      {"width 15", [](TProcessImage& I, TFixedClock&) { I.WidthCenter_Cap = 15; }, &P::TimeDisplay_Update_Fast, 10,
       -158},
      {"width 25", [](TProcessImage& I, TFixedClock&) { I.WidthCenter_Cap = 25; }, &P::TimeDisplay_Update_Fast, 10,
       -158},
      {"width 35", [](TProcessImage& I, TFixedClock&) { I.WidthCenter_Cap = 35; }, &P::TimeDisplay_Update_Fast, 10,
       -156},
  };
  // Fast-update amplitudes are the reading divided by 4 as an unsigned whole number, minus 160: 3
  // gives 0 − 160, 2000 gives 500 − 160 = 340 and 0xFFFFFFFF gives 1073741823 − 160. The width is
  // divided by 10, rounded half to even and reduced by 160: 15 gives 1.5, then 2 and −158; 35
  // gives 3.5, then 4 and −156. The Cap centre difference is scaled so ±7 gives ±1; the other
  // differences are stored unchanged.
  for (const TSampleCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh rig and Init per case start every case from traces of zeros; Set runs after Init, so
    // it only changes what the update reads.
    TTimeDisplayRig Rig;
    Rig.Panel.TimeDisplay_Init();
    C.Set(Rig.Image, Rig.Clock);
    (Rig.Panel.*C.Update)();
    EXPECT_EQ(Rig.Panel.Trace[static_cast<size_t>(C.Trace)][Newest], C.Expected);
  }
}

TEST_F(TimeDisplayTest, DriveStrengthHoldsItsLastLevelWhenNeitherFlagIsSet) {
  // Fast updates store −150 when only the minimal flag is set and −140 when both are set; with
  // neither set the trace repeats its last level, which is 0 before any such report.
  const struct {
    bool Minimal;
    bool Maximal;
    int32_t Expected;
  } Reports[] = {{false, false, 0},    {true, false, -150}, {false, false, -150}, {true, true, -140},
                 {false, false, -140}, {false, true, -140}, {true, false, -150}};
  Panel.TimeDisplay_Init();
  int32_t Step = 0;
  for (const auto& R : Reports) {
    Image.UseMinimalDriveCurrent = R.Minimal;
    Image.UseMaximalDriveCurrent = R.Maximal;
    Panel.TimeDisplay_Update_Fast();
    EXPECT_EQ(Panel.Trace[11][Newest], R.Expected) << "report " << Step++;
  }
}

// Each update moves indices 3..500 down by one and writes the new value at 500, leaving 0 and 1
// alone; after 600 updates index 500 holds 600 and index 2 holds 600 − 498 = 102.
TEST_F(TimeDisplayTest, SamplesShiftLeftFromIndexTwoAndIndicesZeroAndOneStayZero) {
  Panel.TimeDisplay_Init();
  for (int32_t V = 1; V <= 600; ++V) {
    Image.TPassCenterDiff_Mag = V;
    Panel.TimeDisplay_Update_TCenterDiff_Mag();
  }
  const TTrace& T = Panel.Trace[4];
  EXPECT_EQ(T[500], 600);
  EXPECT_EQ(T[499], 599);
  EXPECT_EQ(T[3], 103);
  EXPECT_EQ(T[2], 102);  // 499 samples kept: 102 .. 600
  EXPECT_EQ(T[1], 0);
  EXPECT_EQ(T[0], 0);
  // Trace 5 still holds its 501 zeros.
  EXPECT_EQ(Panel.Trace[5], TTrace(501, 0));  // each routine shifts only its own traces
}

TEST_F(TimeDisplayTest, FastAndSlowUpdatesShiftAllFourOfTheirTraces) {
  Panel.TimeDisplay_Init();
  Image.APeakCenter_Mag = 1040;  // 100
  Image.APeakCenter_Cap = 1000;  // 90
  Image.WidthCenter_Cap = 1800;  // 20
  Image.UseMinimalDriveCurrent = true;
  Panel.TimeDisplay_Update_Fast();
  // The second update, from a default image, pushes the first report's samples from index 500 to
  // 499, where they are checked.
  Image = TProcessImage{};
  Panel.TimeDisplay_Update_Fast();
  EXPECT_EQ(Panel.Trace[8][499], 100);
  EXPECT_EQ(Panel.Trace[9][499], 90);
  EXPECT_EQ(Panel.Trace[10][499], 20);
  EXPECT_EQ(Panel.Trace[11][499], -150);

  // At 15:00 the hour sample is (15 − 12)·160/12 = 40, the angle 45·160/180 = 40 and the major
  // axis 200 − 160 = 40.
  Clock.Set(TLocalTime{2026, 1, 1, 15, 0, 0, 0});  // 40
  Image.PrecessionAngle_Degrees = 45;
  Image.EllipseMinorAxis_mm = 12;
  Image.EllipseMajorAxis_mm = 200;
  Panel.TimeDisplay_Update_Slow();
  Image = TProcessImage{};
  Panel.TimeDisplay_Update_Slow();
  EXPECT_EQ(Panel.Trace[0][499], 40);
  EXPECT_EQ(Panel.Trace[1][499], 40);
  EXPECT_EQ(Panel.Trace[2][499], 12);
  EXPECT_EQ(Panel.Trace[3][499], 40);
}

TEST_F(TimeDisplayTest, UpdatesBeforeTheFirstInitKeepNothingAndDrawNothing) {
  // With no traces sized yet, the updates store nothing, the traces stay empty and the canvas
  // keeps its SkyBlue.
  Image.TPassCenterDiff_Mag = 5;
  Panel.TimeDisplay_Update_TCenterDiff_Mag();
  Panel.TimeDisplay_Update_Fast();
  Panel.TimeDisplay_Update_Slow();
  for (const TTrace& T : Panel.Trace) EXPECT_TRUE(T.empty());
  EXPECT_FALSE(Panel.TimeDisplayIsInitialized);
  EXPECT_EQ(Canvas.Pixel(100, 100), SkyBlue);
}

TEST_F(TimeDisplayTest, PassDifferencesAppearAtTheNextRefreshFastUpdatesRepaintAtOnce) {
  RBMemoShowTDiffCenter_Mag.SetChecked(true);
  Panel.TimeDisplay_Init();
  Image.TPassCenterDiff_Mag = 100;
  // Index i of a trace is drawn at column 5 + i and a value of 100 on row 165 − 100 = 65; this
  // update stores the sample without drawing, so the climb to it appears only with the refresh.
  Panel.TimeDisplay_Update_TCenterDiff_Mag();
  // The last segment climbs from (504, 165) to (505, 65).
  EXPECT_EQ(Canvas.Pixel(504, 140), clBlack);
  Panel.ButtRefreshTimeDisplayClick();
  EXPECT_EQ(Canvas.Pixel(504, 140), clYellow);

  Image.APeakCenter_Mag = 1040;  // 100
  Image.APeakCenter_Cap = 640;   // 0
  Image.WidthCenter_Cap = 1600;  // 0
  // With the memo on None, trace 4 is not drawn, and the fast update repaints at once: trace 8 at
  // 1040/4 − 160 = 100 climbs to row 65 through the same pixel in aqua, while traces 9 and 10 at 0
  // stay on row 165.
  RBMemoShowNone.SetChecked(true);
  Panel.TimeDisplay_Update_Fast();
  EXPECT_EQ(Canvas.Pixel(504, 140), Aqua);
}

// A window that looks after every step and one that looks only at the end see the same display:
// an update leaves the drawing it would have made, not one made from what came after it.
TEST(TimeDisplayWhenReadTest, AnUnwatchedDisplayShowsWhatAWatchedOneShows) {
  // Step one leaves only the angle trace 1 and the amplitude trace 8 ticked before Init.
  const std::vector<std::function<void(TTimeDisplayRig&)>> Steps = {
      [](TTimeDisplayRig& R) {
        for (TCheckBox* B : R.ShowBoxes()) B->SetChecked(B == &R.CbxShowAC_Mag || B == &R.CbxShowPrecessionAngle);
        R.Panel.TimeDisplay_Init();
      },
      [](TTimeDisplayRig& R) {
        R.RBMemoShowTDiffCenter_Mag.SetChecked(true);
        R.Image.APeakCenter_Mag = 1040;
        R.Image.UseMinimalDriveCurrent = true;
        R.Panel.TimeDisplay_Update_Fast();
      },
      [](TTimeDisplayRig& R) {  // a pass difference after the update: shown at the next one
        R.Image.TPassCenterDiff_Mag = 100;
        R.Panel.TimeDisplay_Update_TCenterDiff_Mag();
      },
      [](TTimeDisplayRig& R) {  // a new choice of traces: shown at the next update
        R.CbxShowAC_Mag.SetChecked(false);
        R.Clock.Set(TLocalTime{2026, 1, 1, 15, 0, 0, 0});
      },
      [](TTimeDisplayRig& R) {
        R.Image.PrecessionAngle_Degrees = 45;
        R.Panel.TimeDisplay_Update_Slow();
        R.Clock.Set(TLocalTime{2026, 1, 1, 16, 0, 0, 0});  // the stamp is the update's
      },
      [](TTimeDisplayRig& R) {
        R.Image.TPassCenterDiff_Mag = -50;
        R.Panel.TimeDisplay_Update_TCenterDiff_Mag();
        R.CbxShowAC_Mag.SetChecked(true);
      },
  };
  TTimeDisplayRig Watched;
  TTimeDisplayRig Unwatched;
  for (size_t K = 0; K < Steps.size(); ++K) {
    Steps[K](Watched);
    // Reading the watched rig's image after every step is the only difference between the two
    // rigs.
    static_cast<void>(Watched.Canvas.Image());
    Steps[K](Unwatched);
  }
  EXPECT_TRUE(Watched.Canvas.Image() == Unwatched.Canvas.Image());
  // The slow update drew the first pass difference (up to row 65) but not the second (down to
  // row 215), and no longer the amplitude.
  EXPECT_EQ(Unwatched.Canvas.Pixel(504, 140), clYellow);
  EXPECT_EQ(Unwatched.Canvas.Pixel(504, 200), clBlack);
}

TEST_F(TimeDisplayTest, AnInitDropsARefreshNotYetDrawn) {
  Panel.TimeDisplay_Init();
  Image.APeakCenter_Mag = 1040;  // 100: row 65
  Panel.TimeDisplay_Update_Fast();
  // The second Init clears the screen but keeps the samples: trace 8's climb is gone from (504,
  // 140) while index 500 still holds 100.
  Panel.TimeDisplay_Init();
  EXPECT_EQ(Canvas.Pixel(504, 140), clBlack);
  EXPECT_EQ(Panel.Trace[8][Newest], 100);
  // The next fast update stores a second 100 and draws again.
  Panel.TimeDisplay_Update_Fast();
  EXPECT_EQ(Canvas.Pixel(504, 90), Aqua);  // the level line of the two samples of 100
}

TEST_F(TimeDisplayTest, DrawsExactlyTheSelectedTracesInTheirColours) {
  // Per trace: its colour and how to select it alone.
  const struct {
    int32_t Trace;
    TColor Color;
    std::function<void(TTimeDisplayRig&)> Select;
  } Cases[] = {
      {0, clWhite, [](TTimeDisplayRig& R) { R.CbxShowHours.SetChecked(true); }},
      {1, Lime, [](TTimeDisplayRig& R) { R.CbxShowPrecessionAngle.SetChecked(true); }},
      {2, Fuchsia, [](TTimeDisplayRig& R) { R.CbxShowMinorAxis.SetChecked(true); }},
      {3, Fuchsia, [](TTimeDisplayRig& R) { R.CbxShowMajorAxis.SetChecked(true); }},
      {4, clYellow, [](TTimeDisplayRig& R) { R.RBMemoShowTDiffCenter_Mag.SetChecked(true); }},
      {5, clYellow, [](TTimeDisplayRig& R) { R.RBMemoShowTDiffCenter_Cap.SetChecked(true); }},
      {6, clYellow, [](TTimeDisplayRig& R) { R.RBMemoShowTDiffRim1_Mag.SetChecked(true); }},
      {7, clYellow, [](TTimeDisplayRig& R) { R.RBMemoShowADiffRim1_Mag.SetChecked(true); }},
      {8, Aqua, [](TTimeDisplayRig& R) { R.CbxShowAC_Mag.SetChecked(true); }},
      {9, clRed, [](TTimeDisplayRig& R) { R.CbxShowAC_Cap.SetChecked(true); }},
      {10, clWhite, [](TTimeDisplayRig& R) { R.CbxShowCenterWidth_Cap.SetChecked(true); }},
      {11, clWhite, [](TTimeDisplayRig& R) { R.CbxShowDriveStrength.SetChecked(true); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Trace);
    TTimeDisplayRig Rig;
    // Unticking the eight boxes leaves nothing selected, since the rig's memo choice is None; each
    // case then selects its one trace.
    for (TCheckBox* B : Rig.ShowBoxes()) B->SetChecked(false);
    Rig.Panel.TimeDisplay_Init();
    TTrace& T = Rig.Panel.Trace[static_cast<size_t>(C.Trace)];
    // Indices 0 and 1 stay 0, so the trace starts on row 165 at columns 5 and 6 and then runs on
    // row 165 − 40 = 125.
    std::fill(T.begin() + 2, T.end(), 40);  // row 125 after the first two samples
    Rig.Panel.TimeDisplay_Refresh();
    // A refresh with nothing selected must leave (300, 125) black.
    EXPECT_EQ(Rig.Canvas.Pixel(300, 125), clBlack) << "drawn while not selected";
    C.Select(Rig);
    Rig.Panel.TimeDisplay_Refresh();
    EXPECT_EQ(Rig.Canvas.Pixel(300, 125), C.Color);
    EXPECT_EQ(Rig.Canvas.Pixel(5, 165), C.Color);
    EXPECT_EQ(Rig.Canvas.Pixel(6, 165), C.Color);
  }
}

// Traces 9 and 10 share row 125; trace 10 is drawn after 9, so its white covers the red, and once
// it is unticked the refresh repaints and the red shows.
TEST_F(TimeDisplayTest, LaterTracesAreDrawnOverEarlierOnes) {
  Panel.TimeDisplay_Init();
  Panel.Trace[9].assign(501, 40);
  Panel.Trace[10].assign(501, 40);
  Panel.TimeDisplay_Refresh();
  EXPECT_EQ(Canvas.Pixel(300, 125), clWhite);
  CbxShowCenterWidth_Cap.SetChecked(false);
  Panel.TimeDisplay_Refresh();
  EXPECT_EQ(Canvas.Pixel(300, 125), clRed);
}

// Init wipes the drawing while trace 8 keeps its 501 samples of 40, and the refresh button draws
// them again in aqua.
TEST_F(TimeDisplayTest, InitClearsTheScreenButKeepsTheSamples) {
  Panel.TimeDisplay_Init();
  Panel.Trace[8].assign(501, 40);
  Panel.TimeDisplay_Refresh();
  Panel.TimeDisplay_Init();
  EXPECT_EQ(Canvas.Pixel(300, 125), clBlack);
  EXPECT_EQ(Panel.Trace[8], TTrace(501, 40));
  Panel.ButtRefreshTimeDisplayClick();
  EXPECT_EQ(Canvas.Pixel(300, 125), Aqua);
}

// Ticks of the one-second timer after which the slow traces hold a given number of samples.
TEST(TimeDisplaySlowTimerTest, TakesASlowSampleEveryMaxCountsPlusOneSeconds) {
  // Counting samples of 160 counts slow samples, since every other sample is 0 (180·160/180 =
  // 160). The first sample comes after Max + 1 ticks and the next Max ticks later: 361 and 721 at
  // 5 h/div, 73 and 145 at 1 h/div, 19 and 37 at 15 min/div.
  const struct {
    const char* Name;
    TRadioButton TTimeDisplayRig::*Scale;
    int32_t Ticks;
    int32_t Samples;
  } Cases[] = {
      {"5 h/div", &TTimeDisplayRig::Rb5hour, 360, 0},      {"5 h/div", &TTimeDisplayRig::Rb5hour, 361, 1},
      {"5 h/div", &TTimeDisplayRig::Rb5hour, 720, 1},      {"5 h/div", &TTimeDisplayRig::Rb5hour, 721, 2},
      {"1 h/div", &TTimeDisplayRig::RB1hour, 72, 0},       {"1 h/div", &TTimeDisplayRig::RB1hour, 73, 1},
      {"1 h/div", &TTimeDisplayRig::RB1hour, 144, 1},      {"1 h/div", &TTimeDisplayRig::RB1hour, 145, 2},
      {"15 min/div", &TTimeDisplayRig::RB1Quarter, 18, 0}, {"15 min/div", &TTimeDisplayRig::RB1Quarter, 19, 1},
      {"15 min/div", &TTimeDisplayRig::RB1Quarter, 36, 1}, {"15 min/div", &TTimeDisplayRig::RB1Quarter, 37, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Name << " after " << C.Ticks << " ticks");
    TTimeDisplayRig Rig;
    (Rig.*C.Scale).SetChecked(true);
    Rig.Panel.TimeDisplay_Init();
    Rig.Image.PrecessionAngle_Degrees = 180;  // each slow sample stores 160 in Trace1
    for (int32_t I = 0; I < C.Ticks; ++I) Rig.Panel.TimerEverySecondTimer();
    const TTrace& T = Rig.Panel.Trace[1];
    EXPECT_EQ(std::count(T.begin(), T.end(), 160), C.Samples);
  }
}

TEST_F(TimeDisplayTest, SwitchingFrom5HoursTo15MinutesSamplesAtTheNextTick) {
  Rb5hour.SetChecked(true);
  Panel.TimeDisplay_Init();
  Image.PrecessionAngle_Degrees = 180;
  for (int32_t I = 0; I < 101; ++I) Panel.TimerEverySecondTimer();
  // 101 ticks at 5 h/div leave the counter at 100, short of a sample; after switching to 15
  // min/div a counter of 100 is already past that scale's limit, so the very next tick samples and
  // sets it to 0.
  EXPECT_EQ(Panel.SixMinutesCounter, 100);
  EXPECT_EQ(Panel.Trace[1][Newest], 0);
  RB1Quarter.SetChecked(true);
  Panel.TimerEverySecondTimer();
  EXPECT_EQ(Panel.Trace[1][Newest], 160);
  EXPECT_EQ(Panel.SixMinutesCounter, 0);
}

TEST_F(TimeDisplayTest, TheTimerCountsButSamplesNothingBeforeTheFirstInit) {
  // Nineteen ticks would take the first slow sample at 15 min/div; before Init the counter is at 0
  // again, yet no trace grew and nothing was drawn.
  for (int32_t I = 0; I < 19; ++I) Panel.TimerEverySecondTimer();
  EXPECT_EQ(Panel.SixMinutesCounter, 0);
  for (const TTrace& T : Panel.Trace) EXPECT_TRUE(T.empty());
  EXPECT_EQ(Canvas.Pixel(100, 100), SkyBlue);
}

TEST_F(TimeDisplayTest, SaveWritesTheDisplayAsShownIntoTheLogDirectory) {
  // Nothing has been drawn yet, so the save writes no file.
  Panel.ButtSaveLinGraphClick();  // never drawn: nothing
  EXPECT_TRUE(Screenshots().empty());

  // Without Init, filling trace 1 and pressing refresh is enough for the save to write; the name
  // is "TimeDisplay_", the fixed clock's stamp and ".PNG", and the picture is the frame's area
  // from (1, 1), 510 by 330.
  Panel.Trace[1].assign(501, -60);
  Panel.ButtRefreshTimeDisplayClick();
  Panel.ButtSaveLinGraphClick();
  ASSERT_EQ(Screenshots(), std::vector<std::string>{"TimeDisplay_26-01-01_12-34-56~123.PNG"});
  ExpectPngShowsArea(Logging.LoggingPath + "TimeDisplay_26-01-01_12-34-56~123.PNG", Canvas, 1, 1, 510, 330);
}

TEST_F(TimeDisplayTest, SaveIntoAMissingDirectoryRaisesAnInOutError) {
  Panel.TimeDisplay_Init();
  // The path keeps a trailing separator, as LoggingPath does, but names a directory that does not
  // exist, so writing the file fails with EInOutError.
  Logging.LoggingPath = (Dir.Path() / "gone" / "").string();
  EXPECT_THROW(Panel.ButtSaveLinGraphClick(), EInOutError);
}

}  // namespace
