/*
 * Builds each snapshot of the console for the HTTP face from the console's read-out, on the
 * console's thread. Between snapshots it keeps what a single look cannot tell: the latest swing
 * record, which arrives through the swing listener callback; the counts last seen, so that a
 * change in any of them marks a handled report; when "Talk" was first seen on; and the last copies
 * of the two pictures. The destructor leaves the listeners with the token that Join returned in
 * the constructor.
 */
#include "serve/serve_feed.h"

#include <cmath>

#include "displays/canvas_qt.h"
#include "serve/canvas_pictures.h"

// FListening is declared after FConsole and FCanvas, so the Join in its initializer runs with both
// already set; the lambda captures this and forwards to SwingRecorded.
TServeFeed::TServeFeed(TConsole& Console, TQtCanvas* Canvas)
    : FConsole(Console), FCanvas(Canvas), FListening(Console.SwingListeners().Join([this] { SwingRecorded(); })) {}

TServeFeed::~TServeFeed() {
  FConsole.SwingListeners().Leave(FListening);
}

// Stores the stamp and the formatted record split into named fields, which every later Take copies
// until the next swing replaces them; FHaveRecord is never reset.
void TServeFeed::SwingRecorded() {
  FRecord.Stamp = FConsole.TimeStrings().DateTimeStamp();
  FRecord.Fields = SplitDataRecord(FConsole.Logging().FormatDataRecord());
  FHaveRecord = true;
}

TServeSnapshot TServeFeed::Take(int64_t SteadyMs, bool Pictures) {
  const TConsole& C = FConsole;
  const TProcessImage& I = C.Image();
  TServeSnapshot S;
  S.TakenSteadyMs = SteadyMs;
  S.TakenStamp = C.TimeStrings().DateTimeStamp();
  S.Talking = C.Form().CbxTalk.Checked();
  S.Accounting = C.Accounting();
  S.SwingRecords = C.Logging().DataRecords;
  S.LogWriteErrors = C.Logging().WriteErrors;
  S.LogLinesPending = C.Logging().PendingLines();

  // A handled report moves the link's count, the exchange's report counter or, at a swing, the
  // records written.
  if (S.Accounting.Handled != FHandled || I.InCount != FInCount || S.SwingRecords != FRecords)
    FLastReportSteadyMs = SteadyMs;
  // The counts are stored after the comparison, so the next Take compares against this one; the
  // first Take compares with zeros, so any nonzero count already present marks a report at that
  // moment.
  FHandled = S.Accounting.Handled;
  FInCount = I.InCount;
  FRecords = S.SwingRecords;
  S.LastReportSteadyMs = FLastReportSteadyMs;
  // Talking since the first snapshot that saw "Talk" on.
  if (!S.Talking)
    FTalkSinceSteadyMs = -1;
  else if (FTalkSinceSteadyMs < 0)
    FTalkSinceSteadyMs = SteadyMs;
  // Example: "Talk" seen on at 5000 and again at 9000 keeps 5000; seen off at 12000 resets to -1;
  // seen on at 15000 starts again from 15000.
  S.TalkSinceSteadyMs = FTalkSinceSteadyMs;
  S.Controller = C.ControllerAddress();
  S.NoReport = C.NoReportLine();

  S.PrecessionAngle_Degrees = I.PrecessionAngle_Degrees;
  S.EllipseMajorAxis_mm = I.EllipseMajorAxis_mm;
  S.EllipseMinorAxis_mm = I.EllipseMinorAxis_mm;
  S.PeriodTime_Ticks = I.PeriodTime_Ticks;
  // A TickMicroseconds of 100 gives 1e6 / 100 = 10000 ticks per second.
  S.TicksPerSecond = 1e6 / C.Settings().TickMicroseconds;
  S.BME_Temperature = I.BME_Temperature;
  S.BME_Hygro = I.BME_Hygro;
  S.BME_Baro = I.BME_Baro;
  // NaN marks the amplitude as unknown until the recorder has a row; the metrics then give it no
  // sample.
  S.AmplitudeMm = C.SwingRecorder().HaveRow() ? C.SwingRecorder().LastRow().AmplitudeMm : std::nan("");
  S.SetPointAmplitudeMm = C.Parameters().SetPoint_Amplitude_mm;
  S.Settling = C.SwingRecorder().Settling().Settling();
  S.AnisotropyPpm = C.Suspension().Figures().AnisotropyPpm;
  S.StiffAxisDeg = C.Suspension().Figures().StiffAxisDeg;
  S.Precession = C.PrecessionFigures();
  S.HaveRecord = FHaveRecord;
  S.LastRecord = FRecord;

  const std::vector<std::string>& Lines = C.Form().Memo.Lines();
  const size_t From = Lines.size() > ServeMemoLines ? Lines.size() - ServeMemoLines : 0;
  S.Memo.assign(Lines.begin() + static_cast<std::ptrdiff_t>(From), Lines.end());

  // Without Pictures, or without a canvas, the stored images and generation are returned
  // unchanged, so a reader can tell from an unchanged PictureGeneration that the images have not
  // been drawn again.
  if (Pictures && FCanvas != nullptr) {
    FCompass = CompassPicture(C.CompassPanel().Compass, *FCanvas);
    FTimeDisplay = TimeDisplayPicture(C.TimeDisplayPanel().TimeDisplay, *FCanvas);
    ++FPictureGeneration;
  }
  S.Compass = FCompass;
  S.TimeDisplay = FTimeDisplay;
  S.PictureGeneration = FPictureGeneration;
  return S;
}
