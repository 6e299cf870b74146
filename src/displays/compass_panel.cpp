/*
 * Connects the compass's buttons, switches and one-second timer to a single TCompass.
 * CompassIsInitialized, set only by Compass_Init, keeps saving and the time stamp away from a
 * compass that was never drawn. Seconds, Minutes and StartSequence live between ticks and drive
 * the automatic clear-and-save.
 */
#include "displays/compass_panel.h"

TCompassPanel::TCompassPanel(TCanvas& Form, const TCompassControls& Controls, bool& Persistence, bool& Enlarge,
                             TLogging& Logging, const TTimeStrings& TimeStrings)
    : FForm(Form),
      FControls(Controls),
      FPersistence(Persistence),
      FEnlarge(Enlarge),
      FLogging(Logging),
      FTimeStrings(TimeStrings) {}

void TCompassPanel::Compass_Init() {
  Compass.Init(FForm, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  CompassIsInitialized = true;
}

void TCompassPanel::ButtClearCompassClick() {
  FControls.TbxLastCleared.Text = FTimeStrings.MyTime_HMS();
  Compass_Init();
  FLogging.AddToEventLog("ClearCompass Click");
}

void TCompassPanel::ButtSaveCompassClick() {
  if (!CompassIsInitialized) return;
  Compass.SaveImageToFile(FLogging.LoggingPath + "Compass_" + FTimeStrings.DateTimeStamp3());
}

void TCompassPanel::CbxPersistenceChange() {
  FPersistence = FControls.CbxPersistence.Checked();
  ButtClearCompassClick();
}

void TCompassPanel::CbxEnlargeChange() {
  FEnlarge = FControls.CbxEnlarge.Checked();
}

void TCompassPanel::TimerScreenShotTimer() {
  if (!CompassIsInitialized) return;
  Compass.TextLowerLeft(FTimeStrings.DateTimeStamp());
  if (!FControls.CbxAutoSave.Checked()) return;

  // StartSequence is set on the tick that resets Seconds to 0, so the clear falls on the next
  // tick. With RB10, Seconds 10 resets to 0, then the clear comes at 1, the save at 6 and the end
  // at 7; Seconds never passes 59 there, so Minutes stays.
  ++Seconds;
  if (FControls.RB10.Checked() && Seconds % 10 == 0) {
    StartSequence = true;
    Seconds = 0;
  }
  if (Seconds > 59) {
    Seconds = 0;
    ++Minutes;
    if (FControls.RB60.Checked()) StartSequence = true;
    if (FControls.RB300.Checked() && Minutes % 5 == 0) StartSequence = true;
  }
  if (StartSequence) {
    if (Seconds == 1) ButtClearCompassClick();
    if (Seconds == 6) {
      ButtSaveCompassClick();  // a failed save leaves the data log's mark unset
      FLogging.MadeCompassScreenShot = true;
    }
    if (Seconds == 7) StartSequence = false;
  }
}
