// The main window's compass glue: Clear and Save, the persistence and enlarge switches and the
// screenshot timer's clear-and-save sequence.

#include "displays/compass_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "displays/canvas_qt.h"
#include "displays/files_in.h"
#include "displays/gui_app.h"
#include "displays/surface_check.h"
#include "model/console_error.h"
#include "support/temp_dir.h"

namespace {

// 2026-01-01 12:34:56.123 plus Seconds.
TLocalTime At(int32_t Seconds) {
  // Seconds since midnight. For example, At(61) gives S = 45296 + 61 = 45357, which is 12:35:57.
  // The date never rolls over, so only values below the day's end make sense.
  const int32_t S = 12 * 3600 + 34 * 60 + 56 + Seconds;
  return TLocalTime{2026, 1, 1, S / 3600, S / 60 % 60, S % 60, 123};
}

// What the screenshot timer did in its ticks.
struct TTickEvents {
  // The timer ticks, in clock seconds, at which each event happened.
  std::vector<int32_t> Clears;
  std::vector<int32_t> Saves;
  std::vector<int32_t> Marks;
  friend bool operator==(const TTickEvents&, const TTickEvents&) = default;
};

// Lets GoogleTest print a failing TTickEvents comparison field by field.
void PrintTo(const TTickEvents& E, std::ostream* Os) {
  *Os << "clears " << ::testing::PrintToString(E.Clears) << ", saves " << ::testing::PrintToString(E.Saves)
      << ", marks " << ::testing::PrintToString(E.Marks);
}

// A compass panel with its own controls, switches, clock, logs and surface.
struct TCompassRig {
  // Prepares logs in the temporary directory, groups the three period buttons with 300 s checked,
  // and wires the two boxes to the panel's handlers as the window does.
  TCompassRig() {
    EnsureGuiApplication();
    EXPECT_TRUE(Logging.PrepareLoggingPath(Dir.Path().string()));
    Logging.NewLogFileNames();
    for (TRadioButton* B : {&RB10, &RB60, &RB300}) AutoSaveGroup.Add(*B);
    RB300.SetChecked(true);
    CbxPersistence.OnChange = [this] { Panel.CbxPersistenceChange(); };
    CbxEnlarge.OnChange = [this] { Panel.CbxEnlargeChange(); };
  }

  // The compass screenshots in the log directory, sorted because FilesIn sorts them; rfind at
  // position 0 is a prefix test.
  std::vector<std::string> Screenshots() const {
    std::vector<std::string> Names;
    for (const std::string& Name : FilesIn(Logging.LoggingPath)) {
      if (Name.rfind("Compass_", 0) == 0) Names.push_back(Name);
    }
    return Names;
  }

  // Matches on the line's end, so a test can skip the timestamp at the front of each line.
  int32_t EventLogLinesEndingWith(const std::string& Text) const {
    std::ifstream In(Logging.EventLogFileName);
    int32_t Count = 0;
    for (std::string Line; std::getline(In, Line);) {
      if (Line.size() >= Text.size() && Line.compare(Line.size() - Text.size(), Text.size(), Text) == 0) ++Count;
    }
    return Count;
  }

  // A red blip at the compass point (100, -100), window pixel (778, 267).
  void PlotBlip() { Panel.Compass.PlotFilledBox(100, -100, 2, clRed); }
  // (778, 267) is the window pixel under the blip.
  bool BlipShown() { return Canvas.Pixel(778, 267) == clRed; }

  // Ticks From..To of the screenshot timer, one second apart on the clock; collects the ticks
  // that cleared, saved and marked the data log.
  void RunTicks(int32_t From, int32_t To, TTickEvents& Events) {
    // Each tick resets the cleared-time field and the data-log mark, so every event is charged to
    // the tick that caused it; a save shows as one more screenshot file.
    for (int32_t Tick = From; Tick <= To; ++Tick) {
      Clock.Set(At(Tick));
      TbxLastCleared.Text.clear();
      Logging.MadeCompassScreenShot = false;
      const size_t Before = Screenshots().size();
      Panel.TimerScreenShotTimer();
      if (!TbxLastCleared.Text.empty()) Events.Clears.push_back(Tick);
      if (Screenshots().size() > Before) Events.Saves.push_back(Tick);
      if (Logging.MadeCompassScreenShot) Events.Marks.push_back(Tick);
    }
  }

  // Declaration order matters: Dir exists before the constructor prepares logs, and Panel comes
  // last because it keeps references to the members above it.
  TTempDir Dir;
  TFixedClock Clock{At(0)};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};

  TCheckBox CbxPersistence, CbxEnlarge, CbxAutoSave;
  TRadioButton RB10, RB60, RB300;
  TRadioGroup AutoSaveGroup;
  TTextField TbxLastCleared;
  // The panel writes these flags through references when its boxes change.
  bool Persistence = false;
  bool Enlarge = false;
  TCompassPanel Panel{Canvas,      {CbxPersistence, CbxEnlarge, CbxAutoSave, RB10, RB60, RB300, TbxLastCleared},
                      Persistence, Enlarge,
                      Logging,     TimeStrings};
};

class CompassPanelTest : public ::testing::Test, public TCompassRig {};

// The first click draws the compass; every click writes the clock time to the field and logs
// itself with a timestamp.
TEST_F(CompassPanelTest, ClearWritesTheTimeRedrawsTheCompassAndLogsTheClick) {
  EXPECT_FALSE(Panel.CompassIsInitialized);
  Panel.ButtClearCompassClick();
  EXPECT_TRUE(Panel.CompassIsInitialized);
  EXPECT_EQ(TbxLastCleared.Text, "12:34:56");
  EXPECT_EQ(Canvas.Pixel(838, 167), clWhite);  // the outer ring
  EXPECT_EQ(EventLogLinesEndingWith("26-01-01_12:34:56~123: ClearCompass Click"), 1);

  PlotBlip();
  Clock.Set(At(61));
  Panel.ButtClearCompassClick();
  EXPECT_FALSE(BlipShown());
  EXPECT_EQ(TbxLastCleared.Text, "12:35:57");
  EXPECT_EQ(EventLogLinesEndingWith(": ClearCompass Click"), 2);
}

// Both ticking and unticking clear the compass and log it as a clear click, hence two log lines.
TEST_F(CompassPanelTest, PersistenceFollowsItsBoxAndEveryChangeClearsTheCompass) {
  Panel.Compass_Init();
  PlotBlip();
  CbxPersistence.SetChecked(true);
  EXPECT_TRUE(Persistence);
  EXPECT_FALSE(BlipShown());
  EXPECT_EQ(TbxLastCleared.Text, "12:34:56");

  PlotBlip();
  CbxPersistence.SetChecked(false);
  EXPECT_FALSE(Persistence);
  EXPECT_FALSE(BlipShown());
  EXPECT_EQ(EventLogLinesEndingWith(": ClearCompass Click"), 2);
}

// The enlarge box only sets its flag: the blip stays, and nothing is cleared or logged.
TEST_F(CompassPanelTest, EnlargeFollowsItsBoxAndRedrawsNothing) {
  Panel.Compass_Init();
  PlotBlip();
  CbxEnlarge.SetChecked(true);
  EXPECT_TRUE(Enlarge);
  CbxEnlarge.SetChecked(false);
  EXPECT_FALSE(Enlarge);
  EXPECT_TRUE(BlipShown());
  EXPECT_EQ(TbxLastCleared.Text, "");
  EXPECT_EQ(EventLogLinesEndingWith(": ClearCompass Click"), 0);
}

// A manual save is named from the clock and holds the 330 pixel square at (513,2), plus a repeated
// last column and row.
TEST_F(CompassPanelTest, SaveWritesTheSquareIntoTheLogDirectoryWithoutMarkingTheDataLog) {
  Panel.ButtSaveCompassClick();  // not drawn yet: nothing
  EXPECT_TRUE(Screenshots().empty());

  Panel.Compass_Init();
  PlotBlip();
  Panel.ButtSaveCompassClick();
  ASSERT_EQ(Screenshots(), std::vector<std::string>{"Compass_26-01-01_12-34-56~123.PNG"});
  ExpectPngShowsArea(Logging.LoggingPath + "Compass_26-01-01_12-34-56~123.PNG", Canvas, 513, 2, 330, 330);
  EXPECT_FALSE(Logging.MadeCompassScreenShot);
}

TEST_F(CompassPanelTest, SaveIntoAMissingDirectoryRaisesAnInOutError) {
  Panel.Compass_Init();
  // The empty final part makes the path end in a separator, since file names are appended to it
  // directly.
  Logging.LoggingPath = (Dir.Path() / "gone" / "").string();
  EXPECT_THROW(Panel.ButtSaveCompassClick(), EInOutError);
}

using ScreenShotTimerTest = CompassPanelTest;

// Each period clears one second after each period boundary (never in the first period), saves five
// seconds later, and marks the data log at every save.
TEST_F(ScreenShotTimerTest, ClearsOneSecondIntoEachPeriodAndSavesFiveSecondsLater) {
  const struct {
    const char* Name;
    TRadioButton TCompassRig::*Button;
    int32_t Ticks;
    TTickEvents Expected;
  } Cases[] = {
      {"10 s", &TCompassRig::RB10, 40, {{11, 21, 31}, {16, 26, 36}, {16, 26, 36}}},
      {"60 s", &TCompassRig::RB60, 130, {{61, 121}, {66, 126}, {66, 126}}},
      {"300 s", &TCompassRig::RB300, 620, {{301, 601}, {306, 606}, {306, 606}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh rig per case restarts the clock, the files and the panel's sequence state; the
    // member pointer selects that rig's button.
    TCompassRig Fresh;
    (Fresh.*C.Button).SetChecked(true);
    Fresh.CbxAutoSave.SetChecked(true);
    Fresh.Panel.Compass_Init();
    TTickEvents Events;
    Fresh.RunTicks(1, C.Ticks, Events);
    EXPECT_EQ(Events, C.Expected);
    // Every clear made by the timer is logged as a clear click.
    EXPECT_EQ(Fresh.EventLogLinesEndingWith(": ClearCompass Click"), static_cast<int32_t>(C.Expected.Clears.size()));
  }
}

// A blip plotted after the clear at tick 11 must appear in the save at tick 16, and the time stamp
// shows as bright text in the square's top-left strip.
TEST_F(ScreenShotTimerTest, TheSavedScreenshotShowsTheBlipsSinceTheClearAndTheTimeStamp) {
  RB10.SetChecked(true);
  CbxAutoSave.SetChecked(true);
  Panel.Compass_Init();
  TTickEvents Events;
  RunTicks(1, 13, Events);  // cleared at 11
  PlotBlip();
  RunTicks(14, 16, Events);  // saved at 16
  ASSERT_EQ(Events.Saves, std::vector<int32_t>{16});
  const std::string File = Logging.LoggingPath + Screenshots().back();
  ExpectPngShowsArea(File, Canvas, 513, 2, 330, 330);
  EXPECT_TRUE(BlipShown());
  EXPECT_TRUE(HasBrightPixel(Canvas, 515, 4, 680, 21));
}

// Turning automatic saving off freezes the count at 3. Turning it back on resumes the count
// instead of restarting it, so the save falls at 43 and the next clear at 48.
TEST_F(ScreenShotTimerTest, SwitchingAutomaticSavingOffFreezesTheSequence) {
  RB10.SetChecked(true);
  CbxAutoSave.SetChecked(true);
  Panel.Compass_Init();
  TTickEvents Events;
  RunTicks(1, 13, Events);  // the sequence cleared at 11 and stands at its third second
  CbxAutoSave.SetChecked(false);
  RunTicks(14, 40, Events);
  EXPECT_EQ(Panel.Seconds, 3);
  EXPECT_TRUE(Panel.StartSequence);
  CbxAutoSave.SetChecked(true);
  RunTicks(41, 49, Events);  // seconds 4 .. 10 (saved at 6), then 1 and 2 of the next period
  EXPECT_EQ(Events, (TTickEvents{{11, 48}, {43}, {43}}));
}

// The time stamp is redrawn every tick over the box beneath it even with saving off, the blip
// elsewhere survives, and the count stays 0.
TEST_F(ScreenShotTimerTest, StampsTheTimeEverySecondEvenWithAutomaticSavingOff) {
  Panel.Compass_Init();
  PlotBlip();
  Panel.Compass.PlotFilledBox(-158, 157, 3, clRed);  // under the time stamp
  TTickEvents Events;
  RunTicks(1, 1, Events);
  EXPECT_TRUE(PixelsOfColor(Canvas, 515, 4, 530, 18, clRed).empty());
  EXPECT_TRUE(BlipShown());
  EXPECT_EQ(Panel.Seconds, 0);
}

// Before Compass_Init the timer neither clears, saves, counts nor draws on the surface.
TEST_F(ScreenShotTimerTest, DoesNothingBeforeTheCompassIsDrawn) {
  CbxAutoSave.SetChecked(true);
  RB10.SetChecked(true);
  TTickEvents Events;
  RunTicks(1, 30, Events);
  EXPECT_EQ(Events, TTickEvents{});
  EXPECT_EQ(Panel.Seconds, 0);
  EXPECT_EQ(Canvas.Pixel(600, 100), SkyBlue);
}

// The save at tick 16 fails on the missing directory, and the data log stays unmarked, so marking
// follows only a written file.
TEST_F(ScreenShotTimerTest, AFailedSaveLeavesTheDataLogUnmarked) {
  RB10.SetChecked(true);
  CbxAutoSave.SetChecked(true);
  Panel.Compass_Init();
  TTickEvents Events;
  RunTicks(1, 15, Events);
  Logging.LoggingPath = (Dir.Path() / "gone" / "").string();
  Logging.MadeCompassScreenShot = false;
  Clock.Set(At(16));
  EXPECT_THROW(Panel.TimerScreenShotTimer(), EInOutError);
  EXPECT_FALSE(Logging.MadeCompassScreenShot);
}

}  // namespace
